/*
 * Checks request_url on endpoint strings. Percent-escapes are decoded, including the encoded
 * braces a URL parser writes out. Each {{target}}, {{arch}} and {{current_version}} is filled in,
 * even when it appears more than once. Malformed escapes such as %ZZ and a trailing %4 are left as
 * written.
 */
#include "framework/updater/endpoint.h"

#include <gtest/gtest.h>

namespace kov::updater {
namespace {

TEST(RequestUrl, DecodesAndFillsThePlaceholders) {
  struct Case {
    const char* endpoint;
    const char* expected;
  } cases[] = {
      {"https://update.example/kov_pc_updater.json", "https://update.example/kov_pc_updater.json"},
      // As a URL parser writes them out: braces percent-encoded.
      {"https://u.example/%7B%7Btarget%7D%7D/%7B%7Barch%7D%7D/%7B%7Bcurrent_version%7D%7D",
       "https://u.example/windows/x86_64/2.0.1"},
      {"https://u.example/{{target}}-{{arch}}?v={{current_version}}&again={{current_version}}",
       "https://u.example/windows-x86_64?v=2.0.1&again=2.0.1"},
      {"https://u.example/a%20b", "https://u.example/a b"},
      {"https://u.example/%ZZ%4", "https://u.example/%ZZ%4"},
      {"https://u.example/%FF", "https://u.example/\xEF\xBF\xBD"},
      {"https://u.example/%E4%B8%AD", "https://u.example/\xE4\xB8\xAD"},
  };
  // The endpoint is streamed after a failed comparison so the output shows which row failed.
  for (const auto& c : cases) EXPECT_EQ(request_url(c.endpoint, "2.0.1"), c.expected) << c.endpoint;
}

}  // namespace
}  // namespace kov::updater
