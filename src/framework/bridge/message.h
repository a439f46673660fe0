#pragma once

// The bridge between a page and the native side: what pages post, and the
// scripts that carry answers and page events back. The page half is
// page_script.js, the page-side API page_api.js.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace kov::framework {

// The framework page script, byte for byte as injected, and the page-side
// API script run right after it.
extern const std::string_view page_script;
extern const std::string_view page_api_script;

struct LoadReport {
  std::string url;
};

struct CallMessage {
  std::string command;
  std::optional<std::string> module;  // set for calls of the built-in script API
  nlohmann::json args;                // always an object
  std::uint64_t callback = 0;
  std::uint64_t error = 0;
};

// A page message, or nothing when it is not one the page script sends with
// `token`.
std::optional<std::variant<LoadReport, CallMessage>> parse_page_message(std::string_view text, std::string_view token);

// Hands the page script its token; run right after it.
std::string seal_script(std::string_view token);

// JSON text safe to embed in a script: invalid UTF-8 is replaced, never thrown.
std::string json_text(const nlohmann::json& value);

// Settles the page's pending call with id `id` (its callback or error id).
std::string settle_script(std::uint64_t id, const nlohmann::json& value);
// Hands a page event to the page's listeners, its payload's keys in order.
std::string event_script(std::string_view event, const nlohmann::ordered_json& payload);

}  // namespace kov::framework
