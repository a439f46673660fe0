// Verification of minisign signatures (Ed25519; BLAKE2b-512 prehashed "ED"
// and the older "Ed" over the data itself).
#pragma once

#include <string_view>

namespace kov::updater {

// Checks that `data` carries `signature` (base64 of a minisign signature file)
// made with the secret key of `public_key` (base64 of a minisign public key
// file). Throws UpdateError saying why not.
void verify_minisign(std::string_view data, std::string_view signature, std::string_view public_key);

}  // namespace kov::updater
