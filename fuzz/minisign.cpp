// Minisign signatures: any signature and public key file is accepted or
// refused with an error, and one that verifies no longer verifies once
// the data changes. The input is the data, then U+0000 and the signature
// file, then optionally U+0000 and the public key file (else a fixed key);
// the files go in base64, as the manifest and the settings carry them.

#include <sodium.h>

#include <span>

#include "framework/updater/minisign.h"
#include "fuzz_input.h"

namespace {

constexpr std::string_view fixed_public_key =
    "untrusted comment: minisign public key 1355FA65254636FB\n"
    "RWT7NkYlZfpVExBPqfXCo3k8sMAyNkvnkr9RXEhDJjP6ADIh5ZkrhBqu\n";

std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

// The data in two pieces, as a download holds them.
bool verifies(std::string_view data, const std::string& signature, const std::string& public_key) {
  using namespace kov::updater;
  const auto key = read_minisign_public_key(public_key);
  const auto sig = read_minisign_signature(signature);
  if (!key || !sig) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const std::span<const unsigned char> pieces[] = {{bytes, data.size() / 2},
                                                   {bytes + data.size() / 2, data.size() - data.size() / 2}};
  auto prehash = Prehash::start();
  if (!prehash) return false;
  for (const auto& piece : pieces) prehash->update(piece);
  return verify_minisign(*sig, *key, pieces, prehash->finish()).has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  const auto parts = fuzz::split(fuzz::as_text(data, size), '\0');
  if (parts.size() < 2) return 0;
  const auto signature = base64(parts[1]);
  const auto public_key = base64(parts.size() > 2 ? std::string_view(parts[2]) : fixed_public_key);
  if (verifies(parts[0], signature, public_key))
    fuzz::require(!verifies(parts[0] + "x", signature, public_key), "a signature covers its data only");
  // The same texts as they come, not base64: refused, never a crash.
  (void)verifies(parts[0], parts[1], parts.size() > 2 ? parts[2] : public_key);
  return 0;
}
