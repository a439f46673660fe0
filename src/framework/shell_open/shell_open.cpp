#include "framework/shell_open/shell_open.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace kov::framework::shell_open {

struct Pattern::Compiled {
  std::unique_ptr<icu::RegexPattern> regex;
};

Pattern::Pattern(std::string text, std::shared_ptr<const Compiled> compiled)
    : text_(std::move(text)), compiled_(std::move(compiled)) {}

std::optional<Pattern> Pattern::compile(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  // ICU's \w is the Unicode word class; UNIX_LINES makes "." stop at line
  // feeds only, not at every Unicode line terminator.
  std::unique_ptr<icu::RegexPattern> regex(icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
      UREGEX_UNIX_LINES, where, status));
  if (U_FAILURE(status) || !regex) return std::nullopt;
  auto compiled = std::make_shared<Compiled>();
  compiled->regex = std::move(regex);
  return Pattern(std::string(text), std::move(compiled));
}

bool Pattern::matches(std::string_view address) const {
  const icu::UnicodeString subject =
      icu::UnicodeString::fromUTF8(icu::StringPiece(address.data(), static_cast<int32_t>(address.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->regex->matcher(subject, status));
  if (U_FAILURE(status) || !matcher) return false;
  const bool found = matcher->find(status);
  return U_SUCCESS(status) && found;
}

std::optional<std::string> check(const Pattern& pattern, std::string_view address) {
  if (pattern.matches(address)) return std::nullopt;
  return "Scoped command argument at position 0 was found, but failed regex validation " + pattern.text();
}

}  // namespace kov::framework::shell_open
