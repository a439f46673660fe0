/*
 * Answers requests to the embedded-asset origin. serve maps the address path to a table key, with
 * fallbacks, and Brotli-decompresses the entry. It then types the entry by signature or extension
 * and, for HTML pages, builds the content security policy header from the table's script hashes.
 */
#include "framework/assets/serve.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <utility>

#include "text/escape_controls.h"

namespace kov::framework::assets {

namespace {

struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view media_type;
};

using namespace std::string_view_literals;

// Binary formats that a web page loads; text formats carry no signature.
constexpr auto signatures = std::to_array<Signature>({
    {0, "\x89PNG\r\n\x1a\n"sv, "image/png"},
    {0, "\xff\xd8\xff"sv, "image/jpeg"},
    {0, "GIF87a"sv, "image/gif"},
    {0, "GIF89a"sv, "image/gif"},
    {8, "WEBP"sv, "image/webp"},
    {4, "ftypavif"sv, "image/avif"},
    {0, "\0\0\1\0"sv, "image/vnd.microsoft.icon"},
    {0, "wOFF"sv, "font/woff"},
    {0, "wOF2"sv, "font/woff2"},
    {0, "\0\1\0\0\0"sv, "font/ttf"},
    {0, "OTTO"sv, "font/otf"},
    {0, "\0asm"sv, "application/wasm"},
    {0, "%PDF-"sv, "application/pdf"},
});

struct Extension {
  std::string_view extension;
  std::string_view media_type;
};

// Compared exactly, so "JS" or "Html" finds no entry and falls through to text/html.
constexpr auto extensions = std::to_array<Extension>({
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"html", "text/html"},
    {"svg", "image/svg+xml"},
});

constexpr std::string_view html_type = "text/html";

// The text after the last dot, or empty when there is no dot or a '/' follows it: "/app.min.js"
// gives "js", and "/v1.2/readme" gives empty.
std::string_view extension_of(std::string_view key) {
  const auto dot = key.rfind('.');
  if (dot == std::string_view::npos || key.find('/', dot) != std::string_view::npos) return {};
  return key.substr(dot + 1);
}

using Directive = std::pair<std::string, std::vector<std::string>>;

// Splits on the five ASCII whitespace characters and drops empty runs: " a\tb " gives {"a", "b"}.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = text.find_first_not_of(" \t\n\f\r", i);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t\n\f\r", start), text.size());
    out.emplace_back(text.substr(start, end - start));
    i = end;
  }
  return out;
}

// Directives in the order they first appear; a repeated name replaces the
// earlier sources.
std::vector<Directive> parse_policy(std::string_view policy) {
  std::vector<Directive> directives;
  // Running up to start == size also handles the text after the last ';'. Segments with no words
  // are skipped, so "default-src 'self';; img-src *" yields two directives.
  for (std::size_t start = 0; start <= policy.size();) {
    const std::size_t end = std::min(policy.find(';', start), policy.size());
    auto parts = words(policy.substr(start, end - start));
    start = end + 1;
    if (parts.empty()) continue;
    std::string name = std::move(parts.front());
    parts.erase(parts.begin());
    const auto same =
        std::find_if(directives.begin(), directives.end(), [&](const Directive& d) { return d.first == name; });
    if (same != directives.end()) {
      same->second = std::move(parts);
    } else {
      directives.emplace_back(std::move(name), std::move(parts));
    }
  }
  return directives;
}

}  // namespace

// Signatures are tried in table order, and the first match wins; a ".svg" key skips them and is
// typed by its extension alone. A key with no listed extension and no matching signature, such as
// "/data.bin", is served as text/html.
std::string_view media_type(std::string_view key, std::string_view content) {
  const std::string_view extension = extension_of(key);
  if (extension != "svg") {
    for (const auto& s : signatures) {
      if (content.size() >= s.offset + s.magic.size() && content.substr(s.offset, s.magic.size()) == s.magic) {
        return s.media_type;
      }
    }
  }
  for (const auto& e : extensions) {
    if (e.extension == extension) return e.media_type;
  }
  return html_type;
}

std::string policy_header(std::string_view content_security_policy, std::span<const std::string_view> global_hashes,
                          std::span<const std::string_view> page_hashes) {
  auto directives = parse_policy(content_security_policy);
  // With no hashes the policy only has its spacing normalized: "a  b ;c" becomes "a b; c".
  if (!global_hashes.empty() || !page_hashes.empty()) {
    auto script =
        std::find_if(directives.begin(), directives.end(), [](const Directive& d) { return d.first == "script-src"; });
    // A missing script-src is added last, with 'self' when absent and the global then the page
    // hashes, none deduplicated: "default-src 'self'" with hash H gives "default-src 'self';
    // script-src 'self' H".
    if (script == directives.end()) script = directives.insert(directives.end(), {"script-src", {}});
    auto& sources = script->second;
    if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) sources.emplace_back("'self'");
    sources.insert(sources.end(), global_hashes.begin(), global_hashes.end());
    sources.insert(sources.end(), page_hashes.begin(), page_hashes.end());
  }
  std::string header;
  for (const auto& [name, sources] : directives) {
    if (!header.empty()) header += "; ";
    header += name;
    for (const auto& source : sources) header.append(" ").append(source);
  }
  return header;
}

// Streams the whole input through one decoder in 16 KiB output chunks, appending what each pass
// produced; the decoder is destroyed on every return.
std::optional<std::string> decompress(std::span<const unsigned char> compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  std::string out;
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  for (;;) {
    std::array<std::uint8_t, 16384> chunk;
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    const auto result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    // Success with input left over means bytes trail the stream, which counts as failure.
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return available_in == 0 ? std::optional(out) : std::nullopt;
    // Needing more input means the entry is cut short.
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
  }
}

std::optional<Response> serve(const AssetTable& table, std::string_view content_security_policy,
                              const url::Url& address, std::string_view allow_origin, std::ostream& log) {
  // For "/docs/", the trailing '/' goes and the rest is percent-decoded, then loses its leading
  // '/', so "/docs" is looked up. "/" and the empty path map to "index.html".
  std::string path = address.path();
  if (path.ends_with('/')) path.pop_back();
  path = url::percent_decode_lossy(path);
  const std::string name = path.empty() ? "index.html" : path.substr(1);

  const Asset* asset = table.find("/" + name);
  if (asset == nullptr) {
    // The name comes from the page: escaped, it cannot break or forge a line.
    const std::string shown = text::escape_controls(name);
    log << "Asset `" << shown << "` not found; fallback to " << shown << ".html" << std::endl;
    // Tried in order: "docs.html", "docs/index.html", then the root "index.html"; without
    // "/index.html" the table can still yield no asset.
    for (const std::string& fallback : {name + ".html", name + "/index.html", std::string("index.html")}) {
      if ((asset = table.find("/" + fallback)) != nullptr) break;
    }
  }
  if (asset == nullptr) return std::nullopt;

  auto body = decompress(asset->compressed);
  if (!body) return std::nullopt;

  Response response;
  // The asset actually served, which after a fallback differs from the requested path; the media
  // type, HTML handling and page hashes all follow it.
  response.key = std::string(asset->key);
  response.media_type = std::string(media_type(asset->key, *body));
  if (asset->key.ends_with(".html")) {
    *body = url::utf8_lossy(*body);
    response.headers.push_back(
        {"Content-Security-Policy",
         policy_header(content_security_policy, table.global_script_hashes, table.page_hashes(asset->key))});
  }
  response.body = std::move(*body);
  response.headers.push_back({"Access-Control-Allow-Origin", std::string(allow_origin)});
  return response;
}

}  // namespace kov::framework::assets
