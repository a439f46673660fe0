#pragma once

// The check that every address opened with the system handler must pass: a
// search for a regular expression with Unicode word characters. The framework
// core runs it before any back end opens an address.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kov::framework::shell_open {

// A missing check must refuse, not pass: a pattern that is not compiled
// (none given, or a build without the engine) matches no address.
class Pattern {
 public:
  // No pattern at all: refuses every address.
  Pattern() = default;

  // nullopt when `text` is no valid regular expression. Defined where the
  // build has a regular-expression engine with the Unicode word class (ICU,
  // the Linux build only); KOV_HAS_SHELL_OPEN says so.
  static std::optional<Pattern> compile(std::string_view text);
  // `text` kept for the refusal message only, for a build that cannot
  // compile it: refuses every address.
  static Pattern uncompiled(std::string_view text) { return Pattern(std::string(text), nullptr); }

  // Whether `address` holds a match; the pattern's own "^" ties it to the start.
  bool matches(std::string_view address) const { return search_ && search_(address); }
  const std::string& text() const { return text_; }

 private:
  using Search = std::function<bool(std::string_view)>;
  Pattern(std::string text, Search search) : text_(std::move(text)), search_(std::move(search)) {}

  std::string text_;
  // Holds the compiled pattern, immutable, shared by copies and threads;
  // empty when not compiled.
  Search search_;
};

enum class RefusalKind {
  PatternMismatch,  // the address holds no match of the pattern
};
using Refusal = kov::Error<RefusalKind>;

// Nothing when `address` may be opened, otherwise why not.
Result<void, Refusal> check(const Pattern& pattern, std::string_view address);

}  // namespace kov::framework::shell_open
