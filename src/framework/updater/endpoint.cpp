#include "endpoint.h"

#include "text/utf.h"

namespace kov::updater {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Each ill-formed byte becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto step = text::decode_utf8(bytes, pos);
    if (step.valid) {
      out.append(bytes.substr(pos, step.units));
    } else {
      text::append_utf8(out, U'\uFFFD');
    }
    pos += step.units;
  }
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

}  // namespace

std::string request_url(std::string_view endpoint, std::string_view current_version) {
  std::string url = utf8_lossy(percent_decode(endpoint));
  replace_all(url, "{{current_version}}", current_version);
  replace_all(url, "{{target}}", "windows");
  replace_all(url, "{{arch}}", "x86_64");
  return url;
}

}  // namespace kov::updater
