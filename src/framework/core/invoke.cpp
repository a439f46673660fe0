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

Error unexpected_arg_error(std::string_view command, std::string_view key, const nlohmann::json& value,
                           std::string_view expected) {
  return invalid_args_error(command, key,
                            "invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected));
}

Result<std::string, Error> string_arg(const Invoke& call, std::string_view key) {
  auto it = call.args().find(key);
  if (it == call.args().end()) return fail(missing_arg_error(call.command(), key));
  if (!it->is_string()) return fail(unexpected_arg_error(call.command(), key, *it, "a string"));
  return it->get<std::string>();
}

}  // namespace kov::framework
