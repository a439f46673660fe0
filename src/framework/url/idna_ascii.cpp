// Builds without ICU map ASCII domains only: the Unicode mapping tables of
// UTS #46 are not available there, so a domain that needs them is refused.
#include "framework/url/idna.h"

namespace kov::framework::url::detail {

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  if (needs_idna_mapping(domain)) return std::nullopt;
  return ascii_lowercase(domain);
}

}  // namespace kov::framework::url::detail
