/*
 * Checks reading an update manifest and choosing this platform's package from it. It covers the
 * single form with a top-level url and signature, and the form with a platforms object, which
 * wins. It also covers exact error texts and their kinds, a bound on nesting depth and the checks
 * on pub_date. Errors come back as UpdateError values carrying a kind and a text. The expected
 * texts show that platform_key is windows-x86_64.
 */
#include "framework/updater/manifest.h"

#include <gtest/gtest.h>

#include "framework/updater/update_error.h"

namespace kov::updater {
namespace {

// What reading the document and choosing this platform's package fails with.
std::optional<UpdateError> failure_of(const char* document) {
  const auto manifest = parse_manifest(document);
  // Parse failures are returned first; selection is only tried on a manifest that parsed.
  if (!manifest) return manifest.error();
  if (auto package = select_package(*manifest, platform_key); !package) return package.error();
  return std::nullopt;
}

std::string error_of(const char* document) {
  const auto failure = failure_of(document);
  // "no error" marks success so one string comparison covers both outcomes.
  return failure ? failure->text : "no error";
}

TEST(Manifest, SinglePlatformForm) {
  const auto read = parse_manifest(R"({"version":"v2.0.2","notes":"<b>\"hi\"</b>\nbye",
      "pub_date":"2024-05-01T08:00:00Z","url":"https://u.example/p.zip","signature":"c2ln",
      "with_elevated_task":true,"extra":[1]})");
  ASSERT_TRUE(read);
  const Manifest& m = *read;
  // A leading lowercase v is dropped from the version, whereas V2.0.2 in ErrorTexts is refused.
  // The extra field is ignored, and the escaped notes come back unescaped.
  EXPECT_EQ(to_string(m.version), "2.0.2");
  EXPECT_EQ(m.notes, "<b>\"hi\"</b>\nbye");
  EXPECT_EQ(m.pub_date, "2024-05-01T08:00:00Z");
  const auto package = select_package(m, platform_key);
  ASSERT_TRUE(package);
  const PackageEntry& p = *package;
  EXPECT_EQ(p.url, "https://u.example/p.zip");
  EXPECT_EQ(p.signature, "c2ln");
  // In the single form, with_elevated_task is read from the top level.
  EXPECT_TRUE(p.with_elevated_task);
}

TEST(Manifest, PerPlatformFormWinsOverTopLevelUrl) {
  const auto read = parse_manifest(R"({"name":"2.1.0","notes":null,"pub_date":null,
      "url":"https://u.example/top.zip","signature":"top",
      "platforms":{"windows-x86_64":{"url":"https://u.example/win.zip","signature":"win"},
                   "linux-x86_64":{"url":"https://u.example/lin.zip","signature":"lin","with_elevated_task":true}}})");
  ASSERT_TRUE(read);
  const Manifest& m = *read;
  // name is accepted in place of version, and null notes and pub_date read as absent.
  EXPECT_EQ(to_string(m.version), "2.1.0");
  EXPECT_FALSE(m.notes);
  EXPECT_FALSE(m.pub_date);
  const auto package = select_package(m, platform_key);
  ASSERT_TRUE(package);
  const PackageEntry& p = *package;
  EXPECT_EQ(p.url, "https://u.example/win.zip");
  EXPECT_EQ(p.signature, "win");
  // The linux entry's true flag is not carried over: only the windows-x86_64 entry is used, and
  // its missing flag reads as false.
  EXPECT_FALSE(p.with_elevated_task);
}

TEST(Manifest, ErrorTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([1])", "JSON error: invalid type for `manifest`: expected an object, found an array"},
      {R"({"url":"https://u.example/p","signature":"s"})", "JSON error: missing field `version`"},
      {R"({"version":2,"url":"https://u.example/p","signature":"s"})",
       "JSON error: invalid type for `version`: expected a string, found a number"},
      {R"({"version":null,"url":"https://u.example/p","signature":"s"})",
       "JSON error: invalid type for `version`: expected a string, found null"},
      {R"({"version":"V2.0.2","url":"https://u.example/p","signature":"s"})",
       "JSON error: invalid character in major version number: 'V2'"},
      {R"({"version":"2.0","url":"https://u.example/p","signature":"s"})",
       "JSON error: unexpected end of input while parsing patch version number"},
      {R"({"version":"2.0.2","notes":5,"url":"https://u.example/p","signature":"s"})",
       "JSON error: invalid type for `notes`: expected a string, found a number"},
      {R"({"version":"2.0.2","pub_date":"2024-13-01T08:00:00Z","url":"https://u.example/p","signature":"s"})",
       "JSON error: invalid value for `pub_date`: the 'month' component is out of range"},
      {R"({"version":"2.0.2","pub_date":"2024-05-01 08:00:00","url":"https://u.example/p","signature":"s"})",
       "JSON error: invalid value for `pub_date`: expected 'T' between the date and the time"},
      {R"({"version":"2.0.2","signature":"s"})", "JSON error: the `url` field was not set on the updater response"},
      {R"({"version":"2.0.2","url":null,"signature":"s"})",
       "JSON error: the `url` field was not set on the updater response"},
      {R"({"version":"2.0.2","url":"https://u.example/p"})",
       "JSON error: the `signature` field was not set on the updater response"},
      {R"({"version":"2.0.2","url":"p.zip","signature":"s"})",
       "JSON error: invalid value for `url`: RelativeUrlWithoutBase"},
      {R"({"version":"2.0.2","url":"https://?p","signature":"s"})", "JSON error: invalid value for `url`: EmptyHost"},
      {R"({"version":"2.0.2","url":"https://u.example/p","signature":"s","with_elevated_task":null})",
       "JSON error: invalid type for `with_elevated_task`: expected true or false, found null"},
      {R"({"version":"2.0.2","platforms":[]})",
       "JSON error: invalid type for `platforms`: expected an object, found an array"},
      {R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://u.example/p","signature":"s"}}})",
       "the platform `windows-x86_64` was not found on the response `platforms` object"},
      {R"({"version":"2.0.2","platforms":{"windows-x86_64":{"url":"https://u.example/p","signature":"s"},
          "linux-x86_64":{"url":"https://u.example/p"}}})",
       "JSON error: missing field `platforms.linux-x86_64.signature`"},
      {R"({"version":"2.0.2","platforms":{"windows-x86_64":{"signature":"s"}}})",
       "JSON error: missing field `platforms.windows-x86_64.url`"},
      {R"({"version":"2.0.2","platforms":{"windows-x86_64":{"url":"https://u.example/p","signature":"s",
          "with_elevated_task":"yes"}}})",
       "JSON error: invalid type for `platforms.windows-x86_64.with_elevated_task`: expected true or false, found a "
       "string"},
  };
  // Nested fields are named by their path, as in platforms.linux-x86_64.signature; that case shows
  // every platform entry is checked, not only this platform's. A url that is missing or null gives
  // the same not-set text, and a relative url or empty host comes back as RelativeUrlWithoutBase
  // or EmptyHost.
  for (const auto& [document, expected] : cases) EXPECT_EQ(error_of(document), expected) << document;
}

// The document nests 2 levels of its own around an ignored value.
std::string nested(int depth) {
  // nested(3) gives {…,"x":[[]]}, the object plus two arrays, three levels in all. So
  // nested(max_manifest_depth) nests exactly to the bound.
  return R"({"version":"2.0.2","url":"https://u.example/p","signature":"s","x":)" + std::string(depth - 1, '[') +
         std::string(depth - 1, ']') + "}";
}

TEST(Manifest, NestingAndText) {
  EXPECT_EQ(error_of(nested(max_manifest_depth).c_str()), "no error");
  EXPECT_EQ(error_of(nested(max_manifest_depth + 1).c_str()), "JSON error: the document nests deeper than 32 levels");
  // A million levels get the same message and, below, the same kind as 33 levels do: the refusal
  // comes at the bound whatever the depth.
  EXPECT_EQ(error_of(nested(1000000).c_str()), "JSON error: the document nests deeper than 32 levels");
  // The kinds the check branches on: text that is no JSON ends it, a
  // document of the wrong shape lets the next endpoint answer.
  EXPECT_EQ(failure_of(nested(1000000).c_str())->kind, UpdateErrorKind::BadManifest);
  // A well-formed document without url and signature is BadManifest; an empty platforms object is
  // NoPlatformPackage.
  EXPECT_EQ(failure_of(R"({"version":"2.0.2"})")->kind, UpdateErrorKind::BadManifest);
  EXPECT_EQ(failure_of(R"({"version":"1.0.0","platforms":{}})")->kind, UpdateErrorKind::NoPlatformPackage);
  // Each of these is NotJson: markup, an unclosed object, trailing text, empty input and a number
  // beyond double range.
  for (const char* not_json : {"<html>", R"({"version":"2.0.2")", R"({"version":"2.0.2"} x)", "",
                               R"({"version":"2.0.2","url":"u","signature":"s","x":1e999})"}) {
    const auto failure = failure_of(not_json);
    ASSERT_TRUE(failure) << not_json;
    EXPECT_EQ(failure->kind, UpdateErrorKind::NotJson) << not_json;
  }
  // The reader's own message, also for a number beyond a double.
  EXPECT_EQ(error_of(R"({"version":"2.0.2","url":"u","signature":"s","x":1e999})"),
            "[json.exception.out_of_range.406] number overflow parsing '1e999'");
  // A syntax error before the bound is passed is the reader's, one after it
  // the bound's.
  EXPECT_EQ(failure_of(("x" + std::string(100, '[')).c_str())->kind, UpdateErrorKind::NotJson);
  EXPECT_EQ(failure_of((std::string(100, '[') + "x").c_str())->kind, UpdateErrorKind::BadManifest);
}

TEST(Manifest, PublicationTimes) {
  for (const char* good :
       {"2024-05-01T08:00:00Z", "2024-02-29T23:59:60.123+08:00", "2024-05-01t08:00:00z", "1999-12-31T00:00:00-05:30"}) {
    const std::string doc =
        std::string(R"({"version":"2.0.2","url":"https://u.example/p","signature":"s","pub_date":")") + good + "\"}";
    EXPECT_EQ(error_of(doc.c_str()), "no error") << good;
  }
  // Refused here: 29 February 2023, hour 24, no offset, a date alone, a dot without digits, an
  // offset without a colon, and trailing text.
  for (const char* bad : {"2023-02-29T08:00:00Z", "2024-05-01T24:00:00Z", "2024-05-01T08:00:00", "2024-05-01",
                          "2024-05-01T08:00:00.Z", "2024-05-01T08:00:00+0800", "2024-05-01T08:00:00Zjunk"}) {
    const std::string doc =
        std::string(R"({"version":"2.0.2","url":"https://u.example/p","signature":"s","pub_date":")") + bad + "\"}";
    EXPECT_TRUE(error_of(doc.c_str()).starts_with("JSON error: invalid value for `pub_date`: ")) << bad;
  }
}

}  // namespace
}  // namespace kov::updater
