// The check that every address opened with the system handler must pass: a
// search for a regular expression with Unicode word characters.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kov::framework::shell_open {

class Pattern {
 public:
  // nullopt when `text` is no valid regular expression.
  static std::optional<Pattern> compile(std::string_view text);

  // Whether `address` holds a match; the pattern's own "^" ties it to the start.
  bool matches(std::string_view address) const;
  const std::string& text() const { return text_; }

 private:
  struct Compiled;
  Pattern(std::string text, std::shared_ptr<const Compiled> compiled);

  std::string text_;
  std::shared_ptr<const Compiled> compiled_;  // immutable, shared by copies and threads
};

// nullopt when `address` may be opened, otherwise the refusal message.
std::optional<std::string> check(const Pattern& pattern, std::string_view address);

}  // namespace kov::framework::shell_open
