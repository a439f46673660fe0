#pragma once

// The check that every address opened with the system handler must pass: a
// search for a regular expression with Unicode word characters. The framework
// core runs it before any back end opens an address.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kov::framework::shell_open {

class Pattern {
 public:
  // nullopt when `text` is no valid regular expression. Defined where the
  // build has a regular-expression engine with the Unicode word class (ICU,
  // the Linux build only); KOV_HAS_SHELL_OPEN says so.
  static std::optional<Pattern> compile(std::string_view text);

  // Whether `address` holds a match; the pattern's own "^" ties it to the start.
  bool matches(std::string_view address) const { return search_(address); }
  const std::string& text() const { return text_; }

 private:
  using Search = std::function<bool(std::string_view)>;
  Pattern(std::string text, Search search) : text_(std::move(text)), search_(std::move(search)) {}

  std::string text_;
  // Holds the compiled pattern, immutable, shared by copies and threads.
  Search search_;
};

// nullopt when `address` may be opened, otherwise the refusal message.
std::optional<std::string> check(const Pattern& pattern, std::string_view address);

}  // namespace kov::framework::shell_open
