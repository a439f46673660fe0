/*
 * Tests the page bridge. The scripts compiled into the program must match their source files.
 * parse_page_message yields a LoadReport or CallMessage only when the kind, fields and token all
 * check out. The delivery scripts wrap JSON values into calls on window.__KOV_IPC__.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/bridge/message.h"

namespace kov::framework {
namespace {

TEST(PageScript, IsEmbeddedByteForByte) {
  // The paths come from the KOV_PAGE_SCRIPT_PATH and KOV_PAGE_API_SCRIPT_PATH macros. Binary mode
  // keeps line endings untranslated, so the comparison is byte for byte.
  for (auto [path, embedded] : {std::pair{KOV_PAGE_SCRIPT_PATH, page_script}, {KOV_PAGE_API_SCRIPT_PATH, page_api_script}}) {
    std::ifstream file(path, std::ios::binary);
    std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An unreadable file yields an empty string. Stopping here keeps a missing file from matching
    // an empty embedded script.
    ASSERT_FALSE(source.empty()) << path;
    EXPECT_EQ(embedded, source) << path;
  }
}

TEST(PageMessage, LoadReportCarriesTheUrl) {
  auto message = parse_page_message(R"({"kind":"load","url":"kov://kovdesk.localhost/index.html","token":"t0k"})", "t0k");
  ASSERT_TRUE(message);
  EXPECT_EQ(std::get<LoadReport>(*message).url, "kov://kovdesk.localhost/index.html");
}

TEST(PageMessage, CallCarriesNameArgumentsIdsAndModule) {
  // 4294967295 is the largest 32-bit unsigned value, so callback and error ids must parse at that
  // full width. The optional module field is present here.
  auto message = parse_page_message(
      R"({"kind":"call","cmd":"manage","args":{"op":"close"},"callback":4294967295,"error":7,"module":"Window",)"
      R"("token":"t0k"})",
      "t0k");
  ASSERT_TRUE(message);
  const auto& call = std::get<CallMessage>(*message);
  EXPECT_EQ(call.command, "manage");
  EXPECT_EQ(call.module, "Window");
  EXPECT_EQ(call.args, nlohmann::json({{"op", "close"}}));
  EXPECT_EQ(call.callback, 4294967295u);
  EXPECT_EQ(call.error, 7u);
}

// Missing args default to an empty JSON object rather than null, and a missing module leaves the
// optional empty.
TEST(PageMessage, CallWithoutArgumentsGetsAnEmptyObject) {
  auto message = parse_page_message(R"({"kind":"call","cmd":"get_args","callback":1,"error":2,"token":"t0k"})", "t0k");
  ASSERT_TRUE(message);
  const auto& call = std::get<CallMessage>(*message);
  EXPECT_EQ(call.args, nlohmann::json::object());
  EXPECT_FALSE(call.module);
}

// Parsing returns an empty result instead of throwing. This covers invalid JSON, a non-object
// root, missing or wrongly typed fields, an unknown kind, and negative or fractional callback ids.
TEST(PageMessage, MalformedMessagesAreDropped) {
  for (const char* text : {
           "", "not json", "[]", R"({"kind":"load","token":"t0k"})", R"({"kind":"load","url":5,"token":"t0k"})",
           R"({"kind":"other","token":"t0k"})", R"({"cmd":"x","callback":1,"error":2,"token":"t0k"})",
           R"({"kind":"call","callback":1,"error":2,"token":"t0k"})",
           R"({"kind":"call","cmd":"x","error":2,"token":"t0k"})",
           R"({"kind":"call","cmd":"x","callback":-1,"error":2,"token":"t0k"})",
           R"({"kind":"call","cmd":"x","callback":1.5,"error":2,"token":"t0k"})",
           R"({"kind":"call","cmd":"x","callback":1,"error":2,"module":3,"token":"t0k"})",
       }) {
    EXPECT_FALSE(parse_page_message(text, "t0k")) << text;
  }
}

// The token must be present, must be a string and must equal the expected one exactly, so a null
// token, a case difference or a prefix is refused.
TEST(PageMessage, MessagesWithoutTheTokenAreDropped) {
  for (const char* text : {
           R"({"kind":"load","url":"http://x/"})", R"({"kind":"load","url":"http://x/","token":null})",
           R"({"kind":"load","url":"http://x/","token":"T0K"})",
           R"({"kind":"call","cmd":"get_args","callback":1,"error":2,"token":"t0"})",
       }) {
    EXPECT_FALSE(parse_page_message(text, "t0k")) << text;
  }
}

// Arguments are serialized as JSON, so a quote inside a string is escaped and nullptr becomes
// null.
TEST(DeliveryScripts, CarryJsonValues) {
  EXPECT_EQ(settle_script(12, "a\"b"), R"(window.__KOV_IPC__.settle(12, "a\"b");)");
  EXPECT_EQ(settle_script(3, nullptr), "window.__KOV_IPC__.settle(3, null);");
  EXPECT_EQ(event_script("kov://update-status", {{"status", "UPTODATE"}}),
            R"(window.__KOV_IPC__.event("kov://update-status", {"status":"UPTODATE"});)");
}

TEST(DeliveryScripts, InvalidUtf8IsReplacedNotThrown) {
  // The lone 0xff byte comes out as the three-byte UTF-8 form of U+FFFD inside the quotes.
  EXPECT_EQ(json_text(std::string("a\xff")), "\"a\xef\xbf\xbd\"");
}

}  // namespace
}  // namespace kov::framework
