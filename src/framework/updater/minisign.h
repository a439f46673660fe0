#pragma once

// Minisign signatures: reading the key and signature files, and verifying
// (Ed25519; BLAKE2b-512 prehashed "ED" and the older "Ed" over the data
// itself) over data held in pieces.

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kov::updater {

inline constexpr std::size_t minisign_key_id_size = 8;
inline constexpr std::size_t ed25519_key_size = 32;
inline constexpr std::size_t ed25519_signature_size = 64;

struct MinisignPublicKey {
  std::array<unsigned char, minisign_key_id_size> key_id;
  std::array<unsigned char, ed25519_key_size> key;
};

struct MinisignSignature {
  bool prehashed;  // "ED": over the data's BLAKE2b-512 hash; "Ed": over the data
  std::array<unsigned char, minisign_key_id_size> key_id;
  std::array<unsigned char, ed25519_signature_size> signature;
  std::string trusted_comment;
  std::array<unsigned char, ed25519_signature_size> global_signature;
};

// Each reads the base64 of a minisign file and throws UpdateError saying why
// it cannot.
MinisignPublicKey read_minisign_public_key(std::string_view base64_text);
MinisignSignature read_minisign_signature(std::string_view base64_text);

using Blake2b512 = std::array<unsigned char, 64>;

// The hash that prehashed signatures sign, taken piece by piece as the data
// arrives.
class Prehash {
 public:
  Prehash();
  ~Prehash();
  void update(std::span<const unsigned char> piece);
  Blake2b512 finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

using Pieces = std::span<const std::span<const unsigned char>>;

// Checks that `data` (its pieces in order, whose Prehash is `prehash`)
// carries `signature` made with the secret key of `key`. Throws UpdateError
// saying why not.
void verify_minisign(const MinisignSignature& signature, const MinisignPublicKey& key, Pieces data,
                     const Blake2b512& prehash);

}  // namespace kov::updater
