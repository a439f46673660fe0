#include "framework/bridge/message.h"

namespace kov::framework {

namespace {

std::optional<std::uint64_t> id_field(const nlohmann::json& message, const char* key) {
  auto it = message.find(key);
  if (it == message.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<std::uint64_t>();
}

}  // namespace

std::optional<std::variant<LoadReport, CallMessage>> parse_page_message(std::string_view text, std::string_view token) {
  auto message = nlohmann::json::parse(text, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  auto sent = message.find("token");
  if (sent == message.end() || !sent->is_string() || sent->get<std::string>() != token) return std::nullopt;
  auto kind = message.find("kind");
  if (kind == message.end() || !kind->is_string()) return std::nullopt;

  if (*kind == "load") {
    auto url = message.find("url");
    if (url == message.end() || !url->is_string()) return std::nullopt;
    return LoadReport{url->get<std::string>()};
  }
  if (*kind != "call") return std::nullopt;

  auto cmd = message.find("cmd");
  auto callback = id_field(message, "callback");
  auto error = id_field(message, "error");
  if (cmd == message.end() || !cmd->is_string() || !callback || !error) return std::nullopt;
  CallMessage call{cmd->get<std::string>(), std::nullopt, nlohmann::json::object(), *callback, *error};
  if (auto module = message.find("module"); module != message.end()) {
    if (!module->is_string()) return std::nullopt;
    call.module = module->get<std::string>();
  }
  if (auto args = message.find("args"); args != message.end() && args->is_object()) call.args = std::move(*args);
  return call;
}

std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string seal_script(std::string_view token) {
  return "window.__KOV_IPC__.seal(" + json_text(std::string(token)) + ");";
}

std::string settle_script(std::uint64_t id, const nlohmann::json& value) {
  return "window.__KOV_IPC__.settle(" + std::to_string(id) + ", " + json_text(value) + ");";
}

std::string event_script(std::string_view event, const nlohmann::ordered_json& payload) {
  return "window.__KOV_IPC__.event(" + json_text(std::string(event)) + ", " +
         payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + ");";
}

}  // namespace kov::framework
