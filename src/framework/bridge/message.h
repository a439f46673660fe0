#pragma once

// The bridge between a page and the native side: the messages that reach the
// native side, and what it sends back. The page halves are page_script.js
// (the page's own world), page_api.js (the page-side API) and relay.js (the
// bridge's isolated script world, which pages cannot reach).
//
// Wire format, as the relay posts it (one string):
//   <document> load                              page-load report
//   <document> call <callback> <error> <body>    command call
// <document> is the nonce the native side handed the relay after the
// window's document committed; <callback> and <error> are decimal ids; <body>
// is the JSON object {"cmd": ..., "module": ..., "args": {...}} ("module"
// only for the built-in script API). Nothing of a message but its nonce and
// its ids is trusted, and never the address of its page. A call is answered
// through the engine's reply to the message it came in (Reply), which
// reaches the relay that posted it and no other.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace kov::framework {

// The bridge's page scripts, byte for byte as injected: the transport in the
// page's world, the page-side API run right after it, and the relay in the
// bridge's own world.
extern const std::string_view page_script;
extern const std::string_view page_api_script;
extern const std::string_view relay_script;
// The isolated script world of the relay and its message handler.
inline constexpr const char* bridge_world = "kov";

struct LoadReport {};

struct CallMessage {
  std::string command;
  std::optional<std::string> module;  // set for calls of the built-in script API
  nlohmann::json args;                // always an object
  std::uint64_t callback = 0;
  std::uint64_t error = 0;
};

// A call whose ids could be read but which breaks a bound or the format: it
// is rejected with `reason`.
struct RejectedCall {
  std::uint64_t callback = 0;
  std::uint64_t error = 0;
  std::string reason;
};

// Nothing can be answered: the message is dropped, `reason` says why.
struct DroppedMessage {
  std::string reason;
};

using PageMessage = std::variant<LoadReport, CallMessage, RejectedCall, DroppedMessage>;

// Reads one message of the window whose current document holds the nonce
// `document` (empty while none has committed): a message of any other
// document is dropped. Bounds are checked before the body is parsed.
PageMessage parse_page_message(std::string_view text, std::string_view document);

// The deepest nesting of arrays and objects in a JSON text, counted without
// recursion; stops counting past `limit`.
std::size_t json_depth(std::string_view text, std::size_t limit);

// JSON text safe to hand to a page: invalid UTF-8 is replaced, never thrown.
std::string json_text(const nlohmann::json& value);

// The engine's way back to one page message: what is sent reaches the relay
// that posted the message, in the document that posted it, and nowhere else
// (nowhere once that document has gone). Sent on the event loop, at most
// once; let go unsent, the message stays unanswered. The last owner may let
// it go on any thread.
class Reply {
 public:
  virtual ~Reply() = default;
  virtual void send(const std::string& text) = 0;
};

// The answer to a call, "<id> <JSON value>", valid UTF-8 without NUL: `id`
// is its callback or error id. A value whose text exceeds the delivery bound
// becomes a rejection naming the bound, through `error`.
std::string settle_text(std::uint64_t id, std::uint64_t error, const nlohmann::json& value);

// What the native side hands the relay unasked: receive(document, kind, text)
// in the bridge's world. All three are valid UTF-8 without NUL (JSON is
// written with invalid sequences replaced).
//   begin   document: the new nonce; text: the message bound in bytes
//   event   document: the nonce of the document it is sent to, which the
//           relay of any other document drops; text: {"event":...,"payload":...}
struct Delivery {
  std::string document;
  std::string kind;
  std::string text;
};

Delivery begin_delivery(std::string document);
// A page event with its payload's keys in order, its document still to be
// filled in; nothing when its text exceeds the delivery bound.
std::optional<Delivery> event_delivery(std::string_view event, const nlohmann::ordered_json& payload);

}  // namespace kov::framework
