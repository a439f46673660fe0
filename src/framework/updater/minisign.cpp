#include "framework/updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/updater/update_error.h"
#include "text/utf.h"

namespace kov::updater {
namespace {

using Bytes = std::vector<unsigned char>;

static_assert(ed25519_key_size == crypto_sign_PUBLICKEYBYTES && ed25519_signature_size == crypto_sign_BYTES);
static_assert(std::tuple_size_v<Blake2b512> == crypto_generichash_BYTES_MAX);

[[noreturn]] void verify_error(const char* message) {
  throw UpdateError(std::string("Verify signature error: ") + message);
}
[[noreturn]] void invalid_encoding() { verify_error("Invalid encoding in minisign data"); }
[[noreturn]] void unsupported_algorithm() {
  verify_error("This signature algorithm is not supported by this implementation");
}

void init_sodium_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw UpdateError("failed to initialise the signature library");
  });
}

// Standard base64 with padding; nullopt with a message when it is not.
std::optional<Bytes> decode_base64(std::string_view text, std::string* message = nullptr) {
  Bytes out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  const int rc = sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                                   sodium_base64_VARIANT_ORIGINAL);
  if (rc != 0 || end != text.data() + text.size()) {
    if (message) {
      const std::size_t offset = end ? static_cast<std::size_t>(end - text.data()) : 0;
      *message =
          offset < text.size() ? "invalid base64 symbol at offset " + std::to_string(offset) : "invalid base64 length";
    }
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// Base64 of the outer texts: their failure has its own prefix.
std::string decode_outer(std::string_view text, const char* what) {
  std::string message;
  const auto bytes = decode_base64(text, &message);
  if (!bytes) throw UpdateError("Signature decoding error: " + message);
  std::string decoded(bytes->begin(), bytes->end());
  if (!text::is_valid_utf8(decoded))
    throw UpdateError(std::string("the update ") + what + " cannot be decoded as UTF-8 text");
  return decoded;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

Bytes decode_record(std::string_view line, std::size_t size) {
  const auto bytes = decode_base64(trimmed(line));
  if (!bytes || bytes->size() != size) invalid_encoding();
  return *bytes;
}

bool holds(const unsigned char* signature, const unsigned char* message, std::size_t size,
           const MinisignPublicKey& key) {
  return crypto_sign_verify_detached(signature, message, size, key.key.data()) == 0;
}

// Ed25519 in libsodium verifies over one contiguous buffer only. A package
// arrives in one block when its length is announced; otherwise the older
// form, rare by now, costs this one copy.
bool holds_over_pieces(const MinisignSignature& sig, const MinisignPublicKey& key, Pieces data) {
  if (data.size() == 1) return holds(sig.signature.data(), data[0].data(), data[0].size(), key);
  Bytes joined;
  std::size_t size = 0;
  for (const auto& piece : data) size += piece.size();
  joined.reserve(size);
  for (const auto& piece : data) joined.insert(joined.end(), piece.begin(), piece.end());
  return holds(sig.signature.data(), joined.data(), joined.size(), key);
}

}  // namespace

// Line 2 of a public key file: "Ed", key id, Ed25519 key.
MinisignPublicKey read_minisign_public_key(std::string_view base64_text) {
  init_sodium_once();
  const std::string text = decode_outer(base64_text, "public key");
  const auto lines = lines_of(text);
  if (lines.size() < 2) invalid_encoding();
  const Bytes record = decode_record(lines[1], 2 + minisign_key_id_size + crypto_sign_PUBLICKEYBYTES);
  if (record[0] != 'E' || record[1] != 'd') unsupported_algorithm();
  MinisignPublicKey key;
  std::copy_n(record.begin() + 2, minisign_key_id_size, key.key_id.begin());
  std::copy_n(record.begin() + 2 + minisign_key_id_size, key.key.size(), key.key.begin());
  return key;
}

// A signature file: untrusted comment, signature record, trusted comment,
// global signature.
MinisignSignature read_minisign_signature(std::string_view base64_text) {
  constexpr std::string_view untrusted_prefix = "untrusted comment: ";
  constexpr std::string_view trusted_prefix = "trusted comment: ";
  init_sodium_once();
  const std::string text = decode_outer(base64_text, "signature");
  const auto lines = lines_of(text);
  if (lines.size() < 4 || !lines[0].starts_with(untrusted_prefix) || !lines[2].starts_with(trusted_prefix)) {
    invalid_encoding();
  }
  const Bytes record = decode_record(lines[1], 2 + minisign_key_id_size + crypto_sign_BYTES);
  MinisignSignature sig;
  if (record[0] == 'E' && record[1] == 'D') {
    sig.prehashed = true;
  } else if (record[0] == 'E' && record[1] == 'd') {
    sig.prehashed = false;
  } else {
    unsupported_algorithm();
  }
  std::copy_n(record.begin() + 2, minisign_key_id_size, sig.key_id.begin());
  std::copy_n(record.begin() + 2 + minisign_key_id_size, sig.signature.size(), sig.signature.begin());
  sig.trusted_comment = lines[2].substr(trusted_prefix.size());
  const Bytes global = decode_record(lines[3], crypto_sign_BYTES);
  std::copy(global.begin(), global.end(), sig.global_signature.begin());
  return sig;
}

struct Prehash::State {
  crypto_generichash_state state;
};

Prehash::Prehash() : state_(std::make_unique<State>()) {
  init_sodium_once();
  crypto_generichash_init(&state_->state, nullptr, 0, crypto_generichash_BYTES_MAX);
}

Prehash::~Prehash() = default;

void Prehash::update(std::span<const unsigned char> piece) {
  crypto_generichash_update(&state_->state, piece.data(), piece.size());
}

Blake2b512 Prehash::finish() {
  Blake2b512 hash;
  crypto_generichash_final(&state_->state, hash.data(), hash.size());
  return hash;
}

void verify_minisign(const MinisignSignature& sig, const MinisignPublicKey& key, Pieces data,
                     const Blake2b512& prehash) {
  if (sig.key_id != key.key_id) verify_error("The signature was created with a different key than the one provided");
  const bool valid = sig.prehashed ? holds(sig.signature.data(), prehash.data(), prehash.size(), key)
                                   : holds_over_pieces(sig, key, data);
  Bytes global_message(sig.signature.begin(), sig.signature.end());
  global_message.insert(global_message.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (!valid || !holds(sig.global_signature.data(), global_message.data(), global_message.size(), key)) {
    verify_error("The signature verification failed");
  }
}

}  // namespace kov::updater
