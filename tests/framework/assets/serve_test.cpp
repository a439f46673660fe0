/*
 * Tests the pieces behind serve. media_type picks a type from the content's leading bytes and
 * otherwise from the key's extension. policy_header normalises a policy and appends script hashes
 * to script-src. decompress accepts only complete Brotli streams. The last test builds a two-entry
 * AssetTable by hand to check how serve decodes HTML and how it fails on a broken entry or a
 * missing index.
 */
#include "framework/assets/serve.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <sstream>

namespace kov::framework::assets {
namespace {

using namespace std::string_view_literals;

// A content signature wins over the extension, so a PNG body under /a.js or /logo is image/png;
// .svg alone is always judged by its name. A dot in a directory is no extension, and an empty
// /empty.png has no signature and falls to text/html.
TEST(MediaType, SignatureThenExtension) {
  const struct {
    std::string_view key, content, type;
  } cases[] = {
      {"/a.png", "\x89PNG\r\n\x1a\n...."sv, "image/png"},
      {"/logo", "\x89PNG\r\n\x1a\n...."sv, "image/png"},
      {"/a.js", "\x89PNG\r\n\x1a\n...."sv, "image/png"},
      {"/a.jpg", "\xff\xd8\xff\xe0"sv, "image/jpeg"},
      {"/a.gif", "GIF89a.."sv, "image/gif"},
      {"/a.webp", "RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
      {"/a.ico", "\0\0\1\0\1\0"sv, "image/vnd.microsoft.icon"},
      {"/f.woff2", "wOF2...."sv, "font/woff2"},
      {"/m.wasm", "\0asm\1\0\0\0"sv, "application/wasm"},
      // Text carries no signature: the extension decides.
      {"/a.js", "export {}"sv, "text/javascript"},
      {"/a.mjs", "export {}"sv, "text/javascript"},
      {"/a.css", "body{}"sv, "text/css"},
      {"/a.html", "<!doctype html>"sv, "text/html"},
      {"/a.svg", "<svg/>"sv, "image/svg+xml"},
      // A path ending in svg is never judged by content.
      {"/a.svg", "\x89PNG\r\n\x1a\n...."sv, "image/svg+xml"},
      // Unknown extensions and none at all give HTML.
      {"/a.json", "{}"sv, "text/html"},
      {"/a.txt", "text"sv, "text/html"},
      {"/README", "text"sv, "text/html"},
      {"/dir.v2/file", "text"sv, "text/html"},
      {"/empty.png", ""sv, "text/html"},
  };
  for (const auto& c : cases) EXPECT_EQ(media_type(c.key, c.content), c.type) << c.key;
}

// Hashes follow the existing script-src sources, global ones before page ones. Directives are
// rejoined with "; ", runs of whitespace are collapsed, and empty directives are dropped. A
// repeated directive keeps the first one's position but the last one's value.
TEST(PolicyHeader, HashesJoinScriptSrc) {
  const std::string_view global[] = {"'sha256-G'"};
  const std::string_view page[] = {"'sha256-P'", "'sha256-Q'"};
  const struct {
    std::string_view policy;
    std::span<const std::string_view> global, page;
    std::string_view header;
  } cases[] = {
      {"default-src 'self'; script-src 'self' 'unsafe-inline';", global, page,
       "default-src 'self'; script-src 'self' 'unsafe-inline' 'sha256-G' 'sha256-P' 'sha256-Q'"},
      // 'self' is added when missing, and script-src when absent.
      {"script-src https://cdn.example", global, {}, "script-src https://cdn.example 'self' 'sha256-G'"},
      {"img-src *", {}, page, "img-src *; script-src 'self' 'sha256-P' 'sha256-Q'"},
      // Without hashes the policy is only normalised.
      {"  default-src   'self'  ;;img-src a  b ;", {}, {}, "default-src 'self'; img-src a b"},
      // A repeated directive replaces the earlier one.
      {"img-src a; default-src 'self'; img-src b", {}, {}, "img-src b; default-src 'self'"},
      {"", {}, {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(policy_header(c.policy, c.global, c.page), c.header) << c.policy;
}

// Test-side Brotli encoder with default settings. The buffer has 16 spare bytes beyond the
// library's worst-case bound, and size returns as the number of bytes written, which the final
// resize keeps.
std::vector<unsigned char> compress(std::string_view text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

// decompress gives nullopt, never partial output, for a stream cut in half, a complete stream
// followed by one extra byte, or bytes that are no stream. An empty input round-trips to an empty
// string.
TEST(Decompress, WholeEntriesOnly) {
  const std::string large(100000, 'x');
  const auto packed = compress(large);
  EXPECT_EQ(decompress(packed), large);
  EXPECT_EQ(decompress(compress("")), "");
  const std::vector<unsigned char> cut(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
  EXPECT_EQ(decompress(cut), std::nullopt);
  std::vector<unsigned char> trailing = compress("abc");
  trailing.push_back(0);
  EXPECT_EQ(decompress(trailing), std::nullopt);
  const unsigned char garbage[] = {0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(decompress(garbage), std::nullopt);
}

TEST(Serve, HtmlIsReadAsUtf8AndBrokenEntriesFail) {
  // The invalid byte 0xff in the page must come back as U+FFFD, encoded as three bytes, because
  // HTML is read as UTF-8.
  const auto page = compress("<p>\xff</p>");
  const auto broken = std::to_array<unsigned char>({0xff, 0xff});
  const Asset assets[] = {{"/index.html", page}, {"/broken.js", broken}};
  // No global or page hashes, so the policy header below passes through unchanged.
  const AssetTable table{assets, {}, {}};
  const auto address = [](std::string_view text) { return *url::Url::parse(text); };
  std::ostringstream log;

  const auto response = serve(table, "default-src 'self'", address("kovapp://h/"), "null", log);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, "<p>\xef\xbf\xbd</p>");
  // No script hashes: the policy stays as written.
  EXPECT_EQ(response->headers.front().value, "default-src 'self'");

  // broken.js exists but does not decompress, so serve returns nullopt and does not fall back to
  // the index.
  EXPECT_EQ(serve(table, "", address("kovapp://h/broken.js"), "null", log), std::nullopt);
  // Without /index.html the root request has nothing to fall back to, so it also yields nullopt.
  const AssetTable without_index{std::span(assets).subspan(1), {}, {}};
  EXPECT_EQ(serve(without_index, "", address("kovapp://h/"), "null", log), std::nullopt);
}

}  // namespace
}  // namespace kov::framework::assets
