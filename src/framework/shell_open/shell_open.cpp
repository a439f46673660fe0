/*
 * Turns a failed pattern search into a PatternMismatch refusal whose message ends with the
 * pattern's own text.
 */
#include "framework/shell_open/shell_open.h"

namespace kov::framework::shell_open {

Result<void, Refusal> check(const Pattern& pattern, std::string_view address) {
  if (pattern.matches(address)) return {};
  return fail(
      Refusal{RefusalKind::PatternMismatch,
              "Scoped command argument at position 0 was found, but failed regex validation " + pattern.text()});
}

}  // namespace kov::framework::shell_open
