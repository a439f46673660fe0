/*
 * Maps domains to ASCII with ICU's UTS #46 implementation, and lower-cases them alone when
 * needs_idna_mapping allows it.
 */
#include <unicode/uidna.h>

#include "framework/url/idna.h"

namespace kov::framework::url::detail {

namespace {

// The URL Standard's ToASCII: CheckHyphens and VerifyDnsLength off, so their
// errors do not count.
constexpr std::uint32_t ignored_errors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                         UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                         UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

const UIDNA* uts46() {
  // Opened once on first use; a failed open is kept as nullptr, and every later mapping then
  // fails.
  static const UIDNA* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* idna =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  return instance;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  if (!needs_idna_mapping(domain)) return ascii_lowercase(domain);
  const UIDNA* idna = uts46();
  if (idna == nullptr) return std::nullopt;
  // On U_BUFFER_OVERFLOW_ERROR ICU reports the needed length, so the buffer is resized to it and
  // the call repeated.
  std::string out(domain.size() * 4 + 64, '\0');
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                                  static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(length));
      continue;
    }
    // Only errors outside ignored_errors reject the domain, so an empty label or a leading hyphen
    // still maps.
    if (U_FAILURE(status) || (info.errors & ~ignored_errors) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
}

}  // namespace kov::framework::url::detail
