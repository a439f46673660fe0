#include "framework/bridge/message.h"

#include <charconv>

#include "framework/bridge/bounds.h"

namespace kov::framework {

namespace {

// Splits off the text up to the next blank.
std::string_view next_field(std::string_view& text) {
  auto blank = text.find(' ');
  auto field = text.substr(0, blank);
  text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
  return field;
}

std::optional<std::uint64_t> id_field(std::string_view& text) {
  auto field = next_field(text);
  std::uint64_t id = 0;
  if (field.empty() || field.size() > 20 || field.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  auto [end, failed] = std::from_chars(field.data(), field.data() + field.size(), id);
  if (failed != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return id;
}

std::string bound_text(std::string_view what, std::size_t bound, std::string_view unit) {
  return std::string(what) + " " + std::to_string(bound) + " " + std::string(unit);
}

}  // namespace

std::size_t json_depth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest && (deepest = depth) > limit) break;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

PageMessage parse_page_message(std::string_view text, std::string_view document) {
  std::string_view rest = text;
  if (document.empty() || next_field(rest) != document)
    return DroppedMessage{"it is not from the window's current document"};
  auto kind = next_field(rest);
  if (kind == "load" && rest.empty()) return LoadReport{};
  if (kind != "call") return DroppedMessage{"it is neither a call nor a page-load report"};
  auto callback = id_field(rest);
  auto error = callback ? id_field(rest) : std::nullopt;
  if (!error) return DroppedMessage{"the call's ids cannot be read"};

  const auto reject = [&](std::string reason) { return RejectedCall{*callback, *error, std::move(reason)}; };
  if (text.size() > bounds::message_bytes)
    return reject(
        bound_text("the call's message is larger than the bound on a page message,", bounds::message_bytes, "bytes"));
  if (json_depth(rest, bounds::message_depth) > bounds::message_depth)
    return reject(bound_text("the call's arguments nest deeper than the bound on a page message,",
                             bounds::message_depth, "levels"));

  auto body = nlohmann::json::parse(rest, nullptr, false);
  if (!body.is_object()) return reject("the call's message is not a JSON object");
  auto cmd = body.find("cmd");
  if (cmd == body.end() || !cmd->is_string()) return reject("the call names no command");
  CallMessage call{cmd->get<std::string>(), std::nullopt, nlohmann::json::object(), *callback, *error};
  if (auto module = body.find("module"); module != body.end()) {
    if (!module->is_string()) return reject("the call's module is not a string");
    call.module = module->get<std::string>();
  }
  if (auto args = body.find("args"); args != body.end() && args->is_object()) call.args = std::move(*args);
  return call;
}

std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Delivery begin_delivery(std::string document) {
  return {std::move(document), "begin", std::to_string(bounds::message_bytes)};
}

std::string settle_text(std::uint64_t id, std::uint64_t error, const nlohmann::json& value) {
  auto text = json_text(value);
  if (text.size() > bounds::delivery_bytes) {
    id = error;
    text = json_text(
        bound_text("the answer is larger than the bound on what is sent to a page,", bounds::delivery_bytes, "bytes"));
  }
  return std::to_string(id) + " " + text;
}

std::optional<Delivery> event_delivery(std::string_view event, const nlohmann::ordered_json& payload) {
  nlohmann::ordered_json message = {{"event", std::string(event)}, {"payload", payload}};
  auto text = message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (text.size() > bounds::delivery_bytes) return std::nullopt;
  return Delivery{{}, "event", std::move(text)};
}

}  // namespace kov::framework
