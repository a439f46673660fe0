/*
 * Tests parse_version, to_string and the version comparisons. Accepted text round-trips exactly,
 * refused text gives Syntax::Version with a message, and build metadata breaks ties last in the
 * ordering.
 */
#include "framework/updater/version.h"

#include <gtest/gtest.h>

namespace kov::updater {
namespace {

TEST(Version, ParsesAndWritesItsNormalForm) {
  // The last row is 2^64 − 1, the largest major accepted. One more is refused below, so each
  // number fits in 64 unsigned bits.
  for (const char* text : {"0.0.0", "2.0.1", "2.0.2-beta.1", "1.0.0-alpha-1.x", "2.0.1+1", "1.2.3-rc.1+build.007",
                           "18446744073709551615.0.0"}) {
    EXPECT_EQ(to_string(parse_version(text).value()), text);
  }
}

TEST(Version, RefusesWhatIsNotASemanticVersion) {
  // Refused here are leading zeros in numbers and numeric pre-release identifiers, empty
  // identifiers, a trailing "-" or "+", underscores, a second "+", a "v" prefix, a leading blank,
  // and a fourth number.
  for (const char* text :
       {"", "2", "2.0", "2.0.1.4", "V2.0.2", "v2.0.2", "02.0.1", "2.00.1", "2.0.1-", "2.0.1+", "2.0.1-01", "2.0.1-a..b",
        "2.0.1-a_b", "2.0.1+a+b", " 2.0.1", "18446744073709551616.0.0", "-1.0.0", "1.0.x"}) {
    const auto refused = parse_version(text);
    ASSERT_FALSE(refused) << text;
    EXPECT_EQ(refused.error().kind, Syntax::Version);
    EXPECT_FALSE(refused.error().text.empty()) << text;
  }
}

// Unlike the pre-release "01" above, a build identifier may start with zero.
TEST(Version, BuildIdentifiersMayHaveLeadingZeros) { EXPECT_TRUE(parse_version("1.0.0+001")); }

// Each row: a < b strictly.
TEST(Version, PrecedenceWithTheBuildAsLastTieBreak) {
  // Numeric identifiers compare as numbers (2 < 11, 9 < 10) and sort before alphanumeric ones. A
  // pre-release stays below its release even with a build attached.
  const std::pair<const char*, const char*> ordered[] = {
      {"1.9.9", "2.0.0"},
      {"2.0.0", "2.0.1"},
      {"2.0.1", "2.1.0"},
      {"2.0.1", "10.0.0"},
      {"2.0.1-rc.1", "2.0.1"},
      {"2.0.1", "2.0.2-beta.1"},
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},
      {"1.0.0-alpha.beta", "1.0.0-beta"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-beta.11", "1.0.0-rc.1"},
      {"1.0.0-1", "1.0.0-a"},
      {"2.0.1", "2.0.1+1"},
      {"2.0.1+1", "2.0.1+2"},
      {"2.0.1+2", "2.0.1+10"},
      {"2.0.1+9", "2.0.1+a"},
      {"2.0.1+a", "2.0.1+a.1"},
      {"2.0.1-rc.1+zzz", "2.0.1"},
  };
  for (const auto& [a, b] : ordered) {
    EXPECT_LT(*parse_version(a), *parse_version(b)) << a << " < " << b;
    EXPECT_GT(*parse_version(b), *parse_version(a)) << b << " > " << a;
  }
}

TEST(Version, EqualOnlyWhenIdentical) {
  EXPECT_EQ(*parse_version("2.0.1-rc.1+b"), *parse_version("2.0.1-rc.1+b"));
  // A build, even "+0", makes versions unequal, matching the rows where "2.0.1" < "2.0.1+1".
  EXPECT_NE(*parse_version("2.0.1"), *parse_version("2.0.1+0"));
}

}  // namespace
}  // namespace kov::updater
