// Update packages: any bytes unpack or are refused with an error, and
// nothing is ever written beside the folder they unpack into. The bytes come
// in two pieces, as a download holds them.

#include <unistd.h>

#include <filesystem>
#include <span>

#include "framework/updater/package_archive.h"
#include "fuzz_input.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  // One folder for the whole run, holding only the package folder between
  // runs; kept alive until the removal at exit.
  static const fs::path& base = *[] {
    std::string pattern = (fs::temp_directory_path() / "kov-fuzz-archive-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new fs::path(pattern);
    std::atexit([] { fs::remove_all(base); });
    return made;
  }();
  const fs::path folder = base / "package";
  fs::create_directory(folder);
  const std::span<const unsigned char> pieces[] = {{data, size / 2}, {data + size / 2, size - size / 2}};
  if (updater::unpack_zip(pieces, folder)) (void)updater::find_installer(folder);
  std::size_t beside = 0;
  for (const auto& entry : fs::directory_iterator(base)) beside += entry.path() != folder;
  fuzz::require(beside == 0, "nothing is written beside the package folder");
  fs::remove_all(folder);
  return 0;
}
