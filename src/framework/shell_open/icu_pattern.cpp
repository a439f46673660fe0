// Patterns compiled with ICU's regular expressions, whose \w is the Unicode
// word class.

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

#include "framework/shell_open/shell_open.h"

namespace kov::framework::shell_open {

namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

std::optional<Pattern> Pattern::compile(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  // UNIX_LINES makes "." stop at line feeds only, not at every Unicode line
  // terminator.
  std::shared_ptr<const icu::RegexPattern> regex(
      icu::RegexPattern::compile(unicode(text), UREGEX_UNIX_LINES, where, status));
  if (U_FAILURE(status) || !regex) return std::nullopt;
  return Pattern(std::string(text), [regex](std::string_view address) {
    const icu::UnicodeString subject = unicode(address);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(regex->matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
  });
}

}  // namespace kov::framework::shell_open
