/*
 * Checks request_url against a table of endpoints: each one is decoded, has its {{target}},
 * {{arch}} and {{current_version}} placeholders filled, and is parsed again, or gives nothing when
 * no usable URL results.
 */
#include "framework/updater/endpoint.h"

#include <gtest/gtest.h>

namespace kov::updater {
namespace {

TEST(RequestUrl, DecodesFillsThePlaceholdersAndParsesAgain) {
  struct Case {
    const char* endpoint;
    // nullopt means request_url must refuse the endpoint.
    std::optional<std::string> expected;
  } cases[] = {
      {"https://update.example/kov_pc_updater.json", "https://update.example/kov_pc_updater.json"},
      {"https://u.example/%7B%7Btarget%7D%7D/%7B%7Barch%7D%7D/%7B%7Bcurrent_version%7D%7D",
       "https://u.example/windows/x86_64/2.0.1"},
      // The parser encodes the braces; decoding gives them back.
      {"https://u.example/{{target}}-{{arch}}?v={{current_version}}&again={{current_version}}",
       "https://u.example/windows-x86_64?v=2.0.1&again=2.0.1"},
      {"HTTPS://U.EXAMPLE/a%20b", "https://u.example/a%20b"},
      {"https://u.example/%FF", "https://u.example/%EF%BF%BD"},
      {"https://u.example/%E4%B8%AD", "https://u.example/%E4%B8%AD"},
      {"not a url", std::nullopt},
      {"https://u.example%2Fx/", std::nullopt},
  };
  for (const auto& c : cases) {
    auto url = request_url(c.endpoint, "2.0.1");
    // Comparing optionals lets one EXPECT_EQ cover both outcomes, and streaming the endpoint names
    // the failing row.
    EXPECT_EQ(url ? std::optional(*url) : std::nullopt, c.expected) << c.endpoint;
  }
}

}  // namespace
}  // namespace kov::updater
