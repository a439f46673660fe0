// Update manifests: any text is read or refused with UpdateError (not JSON,
// nested too deep, the wrong shape), and so is the choice of the package for
// this platform.

#include "framework/updater/manifest.h"
#include "framework/updater/update_error.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  try {
    const auto manifest = updater::parse_manifest(fuzz::as_text(data, size));
    const auto& package = updater::select_package(manifest, updater::platform_key);
    (void)updater::to_string(manifest.version);
    (void)package;
  } catch (const updater::UpdateError&) {
  }
  return 0;
}
