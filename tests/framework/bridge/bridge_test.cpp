/*
 * Tests the page bridge. The embedded page scripts must equal their source files.
 * parse_page_message turns text prefixed with a nonce into a LoadReport, CallMessage, RejectedCall
 * or DroppedMessage, and json_depth measures bracket nesting. The settle, event and begin
 * deliveries format what is sent back to a page and enforce the size bound. A message is "<nonce>
 * load" or "<nonce> call <callback> <error> <json>" and is accepted only for the current
 * document's nonce. Calls whose ids parse but whose content is bad are rejected with both ids, so
 * the page can still be answered.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/bridge/bounds.h"
#include "framework/bridge/message.h"

namespace kov::framework {
namespace {

TEST(PageScripts, AreEmbeddedByteForByte) {
  // Each pair holds a source path and the embedded string that must match it.
  for (auto [path, embedded] : {std::pair{KOV_PAGE_SCRIPT_PATH, page_script},
                                {KOV_PAGE_API_SCRIPT_PATH, page_api_script},
                                {KOV_RELAY_SCRIPT_PATH, relay_script}}) {
    std::ifstream file(path, std::ios::binary);
    std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An empty read means the file was not found, which fails here instead of comparing two empty
    // strings.
    ASSERT_FALSE(source.empty()) << path;
    EXPECT_EQ(embedded, source) << path;
  }
}

constexpr std::string_view nonce = "0123456789abcdef0123456789abcdef";

// Builds a message for the current document: the nonce, a single space, then the rest.
std::string message(std::string_view rest) { return std::string(nonce) + " " + std::string(rest); }

TEST(PageMessage, LoadReportCarriesNothingButTheNonce) {
  EXPECT_TRUE(std::holds_alternative<LoadReport>(parse_page_message(message("load"), nonce)));
}

TEST(PageMessage, CallCarriesNameArgumentsIdsAndModule) {
  auto parsed = parse_page_message(
      message(R"(call 4294967295 7 {"cmd":"manage","args":{"op":"close"},"module":"Window"})"), nonce);
  ASSERT_TRUE(std::holds_alternative<CallMessage>(parsed));
  const auto& call = std::get<CallMessage>(parsed);
  EXPECT_EQ(call.command, "manage");
  EXPECT_EQ(call.module, "Window");
  EXPECT_EQ(call.args, nlohmann::json({{"op", "close"}}));
  // 4294967295 is accepted as a callback id, while the dropped cases below refuse
  // 18446744073709551616 as too large.
  EXPECT_EQ(call.callback, 4294967295u);
  EXPECT_EQ(call.error, 7u);

  // Arguments other than an object count as none.
  for (const char* body : {R"({"cmd":"get_args"})", R"({"cmd":"get_args","args":[1]})"}) {
    auto plain = parse_page_message(message(std::string("call 1 2 ") + body), nonce);
    ASSERT_TRUE(std::holds_alternative<CallMessage>(plain)) << body;
    EXPECT_EQ(std::get<CallMessage>(plain).args, nlohmann::json::object());
    // A call without "module" leaves the optional empty.
    EXPECT_FALSE(std::get<CallMessage>(plain).module);
  }
}

TEST(PageMessage, MessagesOfAnyOtherDocumentOrWithoutIdsAreDropped) {
  const std::string other = "fedcba9876543210fedcba9876543210";
  struct Case {
    std::string text;
    std::string_view document;
  };
  // These texts come from no committed document or another nonce, have a missing or doubled space,
  // use the JSON form or extra words, name an unknown verb, or carry missing, negative, fractional
  // or too-large ids. Such text gives no pair of ids to answer on, so it is dropped.
  const Case cases[] = {
      {message("load"), ""},  // no document has committed
      {other + " load", nonce},
      {" load", nonce},
      {"load", nonce},
      {std::string(nonce) + "load", nonce},
      {R"({"kind":"load","url":"kovapp://kovdesk.localhost/","token":"x"})", nonce},
      {message("load extra"), nonce},
      {message("other 1 2 {}"), nonce},
      {message("call"), nonce},
      {message("call 1 {}"), nonce},
      {message("call -1 2 {}"), nonce},
      {message("call 1.5 2 {}"), nonce},
      {message("call 1 18446744073709551616 {}"), nonce},
      {message("call 1  2 {}"), nonce},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(std::holds_alternative<DroppedMessage>(parse_page_message(c.text, c.document)))
        << c.text << " for " << c.document;
  }
}

TEST(PageMessage, CallsThatCanBeAnsweredAreRejectedWithAReason) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const std::string size_text = "the call's message is larger than the bound on a page message, 4194304 bytes";
  const std::string depth_text = "the call's arguments nest deeper than the bound on a page message, 128 levels";
  // message_bytes spaces before a tiny JSON object push the whole text past the size bound.
  const std::string huge = message("call 3 4 " + std::string(bounds::message_bytes, ' ') + "{\"cmd\":\"x\"}");
  // Nests depth arrays inside args inside the outer object, so the total depth is depth + 2. With
  // the 128-level bound, nested(127) reaches 129 and is rejected, while nested(126) reaches
  // exactly 128.
  auto nested = [](std::size_t depth) {
    return R"({"cmd":"emit","module":"Event","args":{"payload":)" + std::string(depth, '[') + std::string(depth, ']') +
           "}}";
  };
  const Case cases[] = {
      {message("call 3 4 not json"), "the call's message is not a JSON object"},
      {message("call 3 4 [1]"), "the call's message is not a JSON object"},
      {message(R"(call 3 4 {"cmd":5})"), "the call names no command"},
      {message(R"(call 3 4 {"args":{}})"), "the call names no command"},
      {message(R"(call 3 4 {"cmd":"x","module":null})"), "the call's module is not a string"},
      {huge, size_text},
      // The bound counts the object holding the payload and the arguments.
      {message("call 3 4 " + nested(bounds::message_depth - 1)), depth_text},
      {message("call 3 4 " + nested(60000)), depth_text},
      // Not closed: the depth is known before the parser sees the end.
      {message("call 3 4 " + std::string(200000, '[')), depth_text},
  };
  for (const auto& c : cases) {
    auto parsed = parse_page_message(c.text, nonce);
    ASSERT_TRUE(std::holds_alternative<RejectedCall>(parsed)) << c.text.substr(0, 80);
    const auto& rejected = std::get<RejectedCall>(parsed);
    EXPECT_EQ(rejected.callback, 3u);
    EXPECT_EQ(rejected.error, 4u);
    EXPECT_EQ(rejected.reason, c.reason) << c.text.substr(0, 80);
  }

  // Right at the bounds the call goes through.
  const std::string deepest = message("call 3 4 " + nested(bounds::message_depth - 2));
  EXPECT_TRUE(std::holds_alternative<CallMessage>(parse_page_message(deepest, nonce)));
  std::string largest = message(R"(call 3 4 {"cmd":"x"})");
  // Inserts spaces before the closing brace until the whole text, nonce and prefix included, is
  // exactly message_bytes long; the bound counts the full message.
  largest.insert(largest.size() - 1, bounds::message_bytes - largest.size(), ' ');
  ASSERT_EQ(largest.size(), bounds::message_bytes);
  EXPECT_TRUE(std::holds_alternative<CallMessage>(parse_page_message(largest, nonce)));
}

TEST(JsonDepth, CountsBracketsOutsideStringsOnly) {
  struct Case {
    std::string_view text;
    std::size_t depth;
  };
  const Case cases[] = {
      {"1", 0},
      {"{}", 1},
      {R"({"a":[[1],{"b":[]}]})", 4},
      {R"({"a":"[[[{{{"})", 1},
      {R"({"a":"\"[[[\\"})", 1},
      {R"(["\\",[[]]])", 3},
      {"]]]]][", 1},
  };
  // Brackets inside strings, escaped quotes and escaped backslashes do not count. Stray closing
  // brackets do not lower the count below zero, so "]]]]][" still reports 1.
  for (const auto& c : cases) EXPECT_EQ(json_depth(c.text, 100), c.depth) << c.text;
  // With a limit of 5, counting stops one past the limit, so 1000 opening brackets report 6 rather
  // than 1000.
  EXPECT_EQ(json_depth(std::string(1000, '['), 5), 6u);
}

TEST(Deliveries, AnswersSettleTheCallWithJson) {
  // An answer is sent on the callback id with its value as JSON. A null value gives "null", and
  // invalid UTF-8 is replaced with U+FFFD.
  EXPECT_EQ(settle_text(12, 13, "a\"b"), R"(12 "a\"b")");
  EXPECT_EQ(settle_text(3, 4, nullptr), "3 null");
  EXPECT_EQ(settle_text(3, 4, std::string("a\xff")), "3 \"a\xef\xbf\xbd\"");
}

TEST(Deliveries, TooLargeAnAnswerBecomesARejectionNamingTheBound) {
  // delivery_bytes characters plus their quotes exceed the bound, so the text switches to the
  // error id 13 and names the bound.
  EXPECT_EQ(settle_text(12, 13, std::string(bounds::delivery_bytes, 'x')),
            "13 \"the answer is larger than the bound on what is sent to a page, " +
                std::to_string(bounds::delivery_bytes) + " bytes\"");
}

TEST(Deliveries, EventsKeepTheirPayloadsKeyOrderAndHaveABound) {
  nlohmann::ordered_json payload = {{"status", "ERROR"}, {"error", "x"}};
  // An event is addressed to no particular document, and ordered_json keeps the payload's keys in
  // insertion order.
  auto event = event_delivery("kov://update-status", payload);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->document, "");
  EXPECT_EQ(event->kind, "event");
  EXPECT_EQ(event->text, R"({"event":"kov://update-status","payload":{"status":"ERROR","error":"x"}})");
  // An event payload over the bound yields no delivery at all, unlike an answer, which becomes a
  // rejection.
  EXPECT_FALSE(event_delivery("big", std::string(bounds::delivery_bytes, 'x')));
}

TEST(Deliveries, BeginHandsTheNonceAndTheMessageBound) {
  // The begin delivery addresses the given nonce and tells the page the message byte bound as
  // decimal text.
  auto begin = begin_delivery("n2");
  EXPECT_EQ(begin.document, "n2");
  EXPECT_EQ(begin.kind, "begin");
  EXPECT_EQ(begin.text, std::to_string(bounds::message_bytes));
}

}  // namespace
}  // namespace kov::framework
