#pragma once

// Percent-encoding and -decoding of URL components (internal to the parser).

#include <string>
#include <string_view>

namespace kov::framework::url::detail {

// The standard's percent-encode sets, each a superset of the one before it
// except where noted.
enum class EncodeSet {
  C0Control,
  Fragment,      // C0 control + space " < > `
  Query,         // C0 control + space " # < >
  SpecialQuery,  // query + '
  Path,          // query + ? ` { }
  Userinfo,      // path + / : ; = @ [ \ ] ^ |
};

bool in_encode_set(unsigned char byte, EncodeSet set);

// Appends `byte` to `out`, as "%XX" when it belongs to `set`.
void append_encoded(std::string& out, unsigned char byte, EncodeSet set);
std::string percent_encode(std::string_view bytes, EncodeSet set);

// Replaces every "%XX" by its byte; a "%" without two hex digits stays.
std::string percent_decode(std::string_view text);

// Decodes UTF-8, turning each ill-formed sequence into U+FFFD, and encodes
// the result again: the output is always well-formed UTF-8.
std::string utf8_lossy(std::string_view bytes);

bool is_ascii_hex(char c);

}  // namespace kov::framework::url::detail
