/*
 * Reads minisign public keys and signature files from their base64 form and checks a package
 * against them with libsodium's Ed25519. Both readers base64-decode the outer text, require it to
 * be UTF-8, split it into lines, and decode the binary record on one line, copying the key id and
 * the key or signature out at fixed offsets. Prehash wraps a BLAKE2b-512 streaming state so the
 * hash can be fed piece by piece as data arrives. verify_minisign checks "ED" signatures against
 * that finished hash and "Ed" signatures against the pieces themselves. It also always checks the
 * global signature over the signature bytes and the trusted comment. Every entry point that needs
 * the library calls init_sodium first.
 */
#include "framework/updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "framework/updater/update_error.h"
#include "text/utf.h"

namespace kov::updater {
namespace {

using Bytes = std::vector<unsigned char>;

// The readers copy exactly these many bytes into arrays sized from the header constants, so those
// constants must equal the library's sizes.
static_assert(ed25519_key_size == crypto_sign_PUBLICKEYBYTES && ed25519_signature_size == crypto_sign_BYTES);
// Prehash::finish asks the library for a hash as long as Blake2b512, which must be the largest
// length it allows.
static_assert(std::tuple_size_v<Blake2b512> == crypto_generichash_BYTES_MAX);

constexpr const char* invalid_encoding = "Invalid encoding in minisign data";
constexpr const char* unsupported_algorithm = "This signature algorithm is not supported by this implementation";

// Safe to call again and from any thread; it sets the library up once.
Result<void, UpdateError> init_sodium() {
  // sodium_init returns 0 on first setup and 1 when already set up; only a negative result is a
  // failure.
  if (sodium_init() < 0) return fail(errors::library_not_initialised("signature library"));
  return {};
}

// Standard base64 with padding; the error names where it is not.
Result<Bytes, UpdateError> decode_base64(std::string_view text) {
  // Every 4 symbols carry at most 3 bytes, and the extra 3 covers a trailing short group; for
  // example 10 characters give room for 9 bytes.
  Bytes out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  const int rc = sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                                   sodium_base64_VARIANT_ORIGINAL);
  // A decode that stops before the end of the text is refused just like one that returns an error,
  // so nothing can trail the base64.
  if (rc != 0 || end != text.data() + text.size()) {
    // When decoding stopped at the text's end, every symbol was valid and only the length was
    // wrong, so the length message is chosen.
    const std::size_t offset = end ? static_cast<std::size_t>(end - text.data()) : 0;
    return fail(errors::signature_not_base64(
        offset < text.size() ? "invalid base64 symbol at offset " + std::to_string(offset) : "invalid base64 length"));
  }
  // The buffer was sized for the worst case; this cuts it to the bytes actually decoded.
  out.resize(length);
  return out;
}

// The outer base64 texts hold UTF-8 text.
Result<std::string, UpdateError> decode_outer(std::string_view text, const char* what) {
  const Bytes bytes = KOV_TRY(decode_base64(text));
  std::string decoded(bytes.begin(), bytes.end());
  // `what` names the file, "public key" or "signature", in the error.
  if (!text::is_valid_utf8(decoded)) return fail(errors::signature_not_text(what));
  return decoded;
}

// Splits on '\n' and drops a '\r' before it, so CRLF and LF files read alike; a final newline adds
// no empty line, so "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps its empty middle line.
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

// Only spaces and tabs are removed, at both ends.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A record inside the text: any failure is the text's encoding.
Result<Bytes, UpdateError> decode_record(std::string_view line, std::size_t size) {
  // Any base64 failure or wrong length becomes the one invalid-encoding error, so the offset
  // detail from decode_base64 is not passed on.
  auto bytes = decode_base64(trimmed(line));
  if (!bytes || bytes->size() != size) return fail(errors::bad_signature(invalid_encoding));
  return std::move(bytes).value();
}

// True only when libsodium accepts the detached signature over exactly `size` bytes of `message`.
bool holds(const unsigned char* signature, const unsigned char* message, std::size_t size,
           const MinisignPublicKey& key) {
  return crypto_sign_verify_detached(signature, message, size, key.key.data()) == 0;
}

// Ed25519 in libsodium verifies over one contiguous buffer only. A package
// arrives in one block when its length is announced; otherwise the older
// form, rare by now, costs this one copy.
bool holds_over_pieces(const MinisignSignature& sig, const MinisignPublicKey& key, Pieces data) {
  // A package held in one block is verified in place; only several blocks need the joined copy
  // below.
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
Result<MinisignPublicKey, UpdateError> read_minisign_public_key(std::string_view base64_text) {
  KOV_TRY(init_sodium());
  const std::string text = KOV_TRY(decode_outer(base64_text, "public key"));
  const auto lines = lines_of(text);
  if (lines.size() < 2) return fail(errors::bad_signature(invalid_encoding));
  const Bytes record = KOV_TRY(decode_record(lines[1], 2 + minisign_key_id_size + crypto_sign_PUBLICKEYBYTES));
  // Keys must carry the "Ed" tag; the key id follows at bytes 2 to 9, and the key at bytes 10 to
  // 41.
  if (record[0] != 'E' || record[1] != 'd') return fail(errors::bad_signature(unsupported_algorithm));
  MinisignPublicKey key;
  std::copy_n(record.begin() + 2, minisign_key_id_size, key.key_id.begin());
  std::copy_n(record.begin() + 2 + minisign_key_id_size, key.key.size(), key.key.begin());
  return key;
}

// A signature file: untrusted comment, signature record, trusted comment,
// global signature.
Result<MinisignSignature, UpdateError> read_minisign_signature(std::string_view base64_text) {
  constexpr std::string_view untrusted_prefix = "untrusted comment: ";
  constexpr std::string_view trusted_prefix = "trusted comment: ";
  KOV_TRY(init_sodium());
  const std::string text = KOV_TRY(decode_outer(base64_text, "signature"));
  const auto lines = lines_of(text);
  if (lines.size() < 4 || !lines[0].starts_with(untrusted_prefix) || !lines[2].starts_with(trusted_prefix)) {
    return fail(errors::bad_signature(invalid_encoding));
  }
  // The signature record is 2 + 8 + 64 = 74 bytes, with the tag first, then the key id, then the
  // signature.
  const Bytes record = KOV_TRY(decode_record(lines[1], 2 + minisign_key_id_size + crypto_sign_BYTES));
  MinisignSignature sig;
  if (record[0] == 'E' && record[1] == 'D') {
    sig.prehashed = true;
  } else if (record[0] == 'E' && record[1] == 'd') {
    sig.prehashed = false;
  } else {
    return fail(errors::bad_signature(unsupported_algorithm));
  }
  std::copy_n(record.begin() + 2, minisign_key_id_size, sig.key_id.begin());
  std::copy_n(record.begin() + 2 + minisign_key_id_size, sig.signature.size(), sig.signature.begin());
  // Everything after the prefix is kept, including any spaces, because the global signature covers
  // these exact bytes.
  sig.trusted_comment = lines[2].substr(trusted_prefix.size());
  // The global signature line holds only the 64 signature bytes, with no tag or key id.
  const Bytes global = KOV_TRY(decode_record(lines[3], crypto_sign_BYTES));
  std::copy(global.begin(), global.end(), sig.global_signature.begin());
  return sig;
}

// The libsodium hash state lives here, so minisign.h needs no libsodium header.
struct Prehash::State {
  crypto_generichash_state state;
};

Result<Prehash, UpdateError> Prehash::start() {
  KOV_TRY(init_sodium());
  Prehash prehash;
  // No key and the full 64-byte output, which is the hash prehashed signatures sign.
  crypto_generichash_init(&prehash.state_->state, nullptr, 0, crypto_generichash_BYTES_MAX);
  return prehash;
}

// Only this constructor allocates the state; a Prehash that has been moved from has none and must
// not be updated or finished.
Prehash::Prehash() : state_(std::make_unique<State>()) {}
Prehash::Prehash(Prehash&&) noexcept = default;
Prehash& Prehash::operator=(Prehash&&) noexcept = default;
Prehash::~Prehash() = default;

void Prehash::update(std::span<const unsigned char> piece) {
  crypto_generichash_update(&state_->state, piece.data(), piece.size());
}

// The state is spent by the final step, so finish belongs once, after the last update.
Blake2b512 Prehash::finish() {
  Blake2b512 hash;
  crypto_generichash_final(&state_->state, hash.data(), hash.size());
  return hash;
}

Result<void, UpdateError> verify_minisign(const MinisignSignature& sig, const MinisignPublicKey& key, Pieces data,
                                          const Blake2b512& prehash) {
  // The key id is compared first, so a signature made with another key gets its own message rather
  // than a plain failure.
  if (sig.key_id != key.key_id) {
    return fail(errors::bad_signature("The signature was created with a different key than the one provided"));
  }
  // The choice follows the tag read from the record: "ED" checks the hash from Prehash, and "Ed"
  // checks the data itself.
  const bool valid = sig.prehashed ? holds(sig.signature.data(), prehash.data(), prehash.size(), key)
                                   : holds_over_pieces(sig, key, data);
  // The global message is the 64 signature bytes followed by the trusted comment; altering either
  // one makes this check fail even when the data check passed.
  Bytes global_message(sig.signature.begin(), sig.signature.end());
  global_message.insert(global_message.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (!valid || !holds(sig.global_signature.data(), global_message.data(), global_message.size(), key)) {
    return fail(errors::bad_signature("The signature verification failed"));
  }
  return {};
}

}  // namespace kov::updater
