// The generator end to end: a small front end embedded at build time, then
// served as the web view would request it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "assets_fixture.h"
#include "framework/assets/serve.h"
#include "shell/security/security.h"

namespace kov::framework::assets {
namespace {

// The table generated at build time from the fixture front end; its order and content are what
// these tests check.
const AssetTable& table = kov::test::FIXTURE_ASSETS;

// Appends the key, which starts with "/", to KOV_FIXTURE_DIST and reads the file in binary, so its
// bytes compare exactly with the decompressed entries and served bodies.
std::string fixture_file(std::string_view key) {
  std::ifstream in(std::string(KOV_FIXTURE_DIST) + std::string(key), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Known digests: of the fixture page script, of "console.log(1)", of "".
constexpr std::string_view page_script_hash = "'sha256-XLa9d6TyjcuC0cM9rfblHgEYaGxqWgFPD0sc65nivWQ='";
constexpr std::string_view inline_script_hash = "'sha256-CihokcEcBW4atb/CW/XWsvWwbTjqwQlE9nj9ii5ww5M='";
constexpr std::string_view empty_script_hash = "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='";

// The expected order is the order the table stores, which is not alphabetical; /index.html comes
// last.
TEST(EmbeddedAssets, KeysInServingOrder) {
  std::vector<std::string_view> keys;
  for (const auto& asset : table.assets) keys.push_back(asset.key);
  EXPECT_EQ(keys, (std::vector<std::string_view>{"/assets/logo-Q1w2E3r4.png", "/assets/index-Zx9Yw8Vu.js",
                                                 "/assets/index-Aa1Bb2Cc.css", "/about.html", "/docs/index.html",
                                                 "/vite.svg", "/index.html"}));
}

// Every entry must decompress successfully and equal its source file byte for byte.
TEST(EmbeddedAssets, EntriesDecompressToTheFiles) {
  for (const auto& asset : table.assets) {
    const auto content = decompress(asset.compressed);
    ASSERT_TRUE(content) << asset.key;
    EXPECT_EQ(*content, fixture_file(asset.key)) << asset.key;
  }
}

// There is one global hash, from the page script. Each hash is a quoted source of 53 characters: a
// quote, "sha256-" (7), 44 Base64 characters, and a quote. page_hashes gives a page's inline
// script hashes: one for /index.html, two in document order for /about.html, and none for
// /docs/index.html.
TEST(EmbeddedAssets, ScriptHashesComputedAtBuildTime) {
  ASSERT_EQ(table.global_script_hashes.size(), 1u);
  EXPECT_EQ(table.global_script_hashes[0], page_script_hash);
  EXPECT_EQ(table.global_script_hashes[0].size(), 53u);
  const auto index = table.page_hashes("/index.html");
  EXPECT_EQ(std::vector(index.begin(), index.end()), std::vector{empty_script_hash});
  const auto about = table.page_hashes("/about.html");
  EXPECT_EQ(std::vector(about.begin(), about.end()), (std::vector{inline_script_hash, empty_script_hash}));
  EXPECT_TRUE(table.page_hashes("/docs/index.html").empty());
}

// The root of the launcher origin serves /index.html. script-src gets the global hash first and
// the page's hash second. The origin argument is echoed as Access-Control-Allow-Origin, and a
// direct hit writes nothing to the log.
TEST(EmbeddedAssets, LauncherPagePolicyCarriesBothHashes) {
  std::ostringstream log;
  const auto response = serve(table, shell::CONTENT_SECURITY_POLICY, *url::Url::parse("kovapp://kovdesk.localhost/"),
                              "kovapp://kovdesk.localhost", log);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->key, "/index.html");
  EXPECT_EQ(response->media_type, "text/html");
  EXPECT_EQ(response->body, fixture_file("/index.html"));
  const std::vector<Header> expected = {
      {"Content-Security-Policy",
       "default-src 'self'; img-src 'self' asset: https://* http://*; "
       "script-src 'self' 'unsafe-inline' 'unsafe-eval' " +
           std::string(page_script_hash) + " " + std::string(empty_script_hash) +
           "; style-src 'self' 'unsafe-inline'; connect-src 'self' https://* http://* ws://* wss://*"},
      {"Access-Control-Allow-Origin", "kovapp://kovdesk.localhost"},
  };
  ASSERT_EQ(response->headers.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(response->headers[i].name, expected[i].name);
    EXPECT_EQ(response->headers[i].value, expected[i].value);
  }
  EXPECT_EQ(log.str(), "");
}

struct Request {
  std::string_view address;
  std::string_view served;
  std::string_view media_type;
  // Expected log text; it is empty when the address names an existing key.
  std::string_view log;
};

std::ostream& operator<<(std::ostream& out, const Request& r) { return out << r.address; }

class Serving : public testing::TestWithParam<Request> {};

// Every request must be served, with the given origin as the last header. Only responses whose
// served key ends in .html carry a policy header.
TEST_P(Serving, LooksUpAndFallsBack) {
  const auto& r = GetParam();
  std::ostringstream log;
  const auto response =
      serve(table, shell::CONTENT_SECURITY_POLICY, *url::Url::parse(r.address), "https://chat.kovdesk.example", log);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->key, r.served);
  EXPECT_EQ(response->media_type, r.media_type);
  EXPECT_EQ(response->body, fixture_file(r.served));
  EXPECT_EQ(log.str(), r.log);
  const bool has_policy = std::any_of(response->headers.begin(), response->headers.end(),
                                      [](const Header& h) { return h.name == "Content-Security-Policy"; });
  // The policy header is present exactly when the served key ends in .html, so scripts, styles and
  // images get none.
  EXPECT_EQ(has_policy, r.served.ends_with(".html"));
  EXPECT_EQ(response->headers.back().name, "Access-Control-Allow-Origin");
  EXPECT_EQ(response->headers.back().value, "https://chat.kovdesk.example");
}

// The host plays no part in lookup. Query and fragment are ignored, a file's trailing slash is
// dropped, and an empty path gives /index.html. Percent escapes are decoded before lookup, with
// invalid UTF-8 such as %FF becoming U+FFFD. Fallbacks log the name without its leading or
// trailing slashes, and the log says name.html even when name/index.html or /index.html is what
// gets served.
INSTANTIATE_TEST_SUITE_P(
    Fixture, Serving,
    testing::Values(
        Request{"kovapp://app.localhost/assets/logo-Q1w2E3r4.png", "/assets/logo-Q1w2E3r4.png", "image/png", ""},
        Request{"kovapp://app.localhost/assets/index-Zx9Yw8Vu.js?v=1#x", "/assets/index-Zx9Yw8Vu.js", "text/javascript",
                ""},
        Request{"kovapp://app.localhost/assets/index-Aa1Bb2Cc.css", "/assets/index-Aa1Bb2Cc.css", "text/css", ""},
        Request{"kovapp://app.localhost/vite.svg", "/vite.svg", "image/svg+xml", ""},
        Request{"kovapp://app.localhost/vite.svg/", "/vite.svg", "image/svg+xml", ""},
        Request{"kovapp://app.localhost/index.html", "/index.html", "text/html", ""},
        Request{"kovapp://app.localhost", "/index.html", "text/html", ""},
        Request{"kovapp://app.localhost/%61bout.html", "/about.html", "text/html", ""},
        // Lookup order: the name, name.html, name/index.html, index.html.
        Request{"kovapp://app.localhost/about", "/about.html", "text/html",
                "Asset `about` not found; fallback to about.html\n"},
        Request{"kovapp://app.localhost/docs/", "/docs/index.html", "text/html",
                "Asset `docs` not found; fallback to docs.html\n"},
        Request{"kovapp://app.localhost/assets/", "/index.html", "text/html",
                "Asset `assets` not found; fallback to assets.html\n"},
        Request{"kovapp://app.localhost/login?next=/x", "/index.html", "text/html",
                "Asset `login` not found; fallback to login.html\n"},
        Request{"kovapp://app.localhost/a%20b%FF", "/index.html", "text/html",
                "Asset `a b\xef\xbf\xbd` not found; fallback to a b\xef\xbf\xbd.html\n"},
        // A name from the page stays on one line: controls escaped (C1 as
        // decoded code points), everything else byte for byte.
        Request{"kovapp://app.localhost/%1B[31mx%0Afake line%0D%7F", "/index.html", "text/html",
                "Asset `\\u{1b}[31mx\\u{a}fake line\\u{d}\\u{7f}` not found; "
                "fallback to \\u{1b}[31mx\\u{a}fake line\\u{d}\\u{7f}.html\n"},
        Request{"kovapp://app.localhost/%C2%9B2J%C2%A0%5Cu%7B1b%7D", "/index.html", "text/html",
                "Asset `\\u{9b}2J\xc2\xa0\\u{1b}` not found; "
                "fallback to \\u{9b}2J\xc2\xa0\\u{1b}.html\n"}));

}  // namespace
}  // namespace kov::framework::assets
