#include <cstdint>

#include "framework/bridge/message.h"
#include "framework/core/app_core.h"
#include "framework/core/window_checks.h"
#include "text/diagnostic.h"

namespace kov::framework {

App Invoke::app() const { return window_.app(); }

void Invoke::resolve(const nlohmann::json& value) { settle(callback_, value); }
void Invoke::reject(const nlohmann::json& value) { settle(error_, value); }

void Invoke::settle(std::uint64_t id, const nlohmann::json& value) {
  if (settled_ || !reply_) return;
  settled_ = true;
  // A lost window or a document that has gone loses the answer.
  auto text = settle_text(id, error_, value);
  owner(*window_.core_)->window_op(window_.core_, [reply = std::move(reply_), text = std::move(text)](WindowCore&) {
    reply->send(text);
  });
}

std::string describe_unexpected(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
      return "null";
    case Type::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Type::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Type::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Type::number_float:
      return "floating point `" + number_text(value.get<double>()) + "`";
    case Type::string:
      return "string " + text::debug_text(value.get<std::string>());
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    default:
      return "unknown";
  }
}

Result<std::string, Error> string_arg(const Invoke& call, std::string_view key) {
  const auto& command = call.command();
  const auto invalid = [&](const std::string& why) {
    return fail(
        Error{ErrorKind::InvalidArgs, "invalid args `" + std::string(key) + "` for command `" + command + "`: " + why});
  };
  auto it = call.args().find(key);
  if (it == call.args().end()) return invalid("command " + command + " missing required key " + std::string(key));
  if (!it->is_string()) return invalid("invalid type: " + describe_unexpected(*it) + ", expected a string");
  return it->get<std::string>();
}

}  // namespace kov::framework
