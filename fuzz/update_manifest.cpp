// Update manifests: any text is read or refused as no JSON or of the wrong
// shape (nested too deep included), and the choice of the package for this
// platform answers too.

#include "framework/updater/manifest.h"
#include "framework/updater/update_error.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  const auto manifest = updater::parse_manifest(fuzz::as_text(data, size));
  if (!manifest) {
    const auto kind = manifest.error().kind;
    fuzz::require(kind == updater::UpdateErrorKind::NotJson || kind == updater::UpdateErrorKind::BadManifest,
                  "a manifest is refused as no JSON or of the wrong shape");
    return 0;
  }
  (void)updater::to_string(manifest->version);
  (void)updater::select_package(*manifest, updater::platform_key);
  return 0;
}
