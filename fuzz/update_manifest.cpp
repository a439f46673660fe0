// Update manifests: any JSON document is read or refused with UpdateError,
// and so is the choice of the package for this platform.

#include <nlohmann/json.hpp>

#include "framework/updater/manifest.h"
#include "framework/updater/update_error.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  const auto document = nlohmann::json::parse(fuzz::as_text(data, size), nullptr, false);
  if (document.is_discarded()) return 0;
  try {
    const auto manifest = updater::read_manifest(document);
    const auto& package = updater::select_package(manifest, updater::platform_key);
    (void)updater::to_string(manifest.version);
    (void)package;
  } catch (const updater::UpdateError&) {
  }
  return 0;
}
