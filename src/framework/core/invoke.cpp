/*
 * Implements Invoke, a page's command call, through InvokeAccess, which reaches the call's window,
 * arguments, document nonce and reply. Every answer funnels into settle, which turns the value
 * into text once and sends it on the event loop, where a window that has gone drops it. The Event
 * module's listen and unlisten pass the call's nonce to the owning AppCore. The argument helpers
 * build the InvalidArgs texts that pages read.
 */
#include <cstdint>

#include "framework/bridge/message.h"
#include "framework/core/app_core.h"
#include "framework/core/invoke_json.h"
#include "framework/core/window_checks.h"
#include "text/diagnostic.h"

namespace kov::framework {

struct CallArgs {
  nlohmann::json value;
};

// The framework's way into a call: its arguments and answers in JSON, which
// app.h keeps out of the application's interface.
struct InvokeAccess {
  static Invoke make(Window window, std::string command, nlohmann::json args, std::uint64_t callback,
                     std::uint64_t error, std::shared_ptr<Reply> reply, std::string document) {
    // The arguments sit behind a pointer to const, so the JSON value is held once and cannot be
    // changed through the call.
    return Invoke(std::move(window), std::move(command), std::make_shared<const CallArgs>(CallArgs{std::move(args)}),
                  callback, error, std::move(reply), std::move(document));
  }
  static const nlohmann::json& args(const Invoke& call) { return call.args_->value; }
  static const std::shared_ptr<WindowCore>& window(const Invoke& call) { return call.window_.core_; }
  static const std::string& document(const Invoke& call) { return call.document_; }

  static void settle(Invoke& call, bool resolved, const nlohmann::json& value) {
    // A second answer, or any answer to a call made without a reply, is ignored. settled_ is set
    // before sending, so a call answers at most once even when the delivery is then dropped.
    if (call.settled_ || !call.reply_) return;
    call.settled_ = true;
    // A lost window or a document that has gone loses the answer.
    auto text = settle_text(resolved ? call.callback_ : call.error_, call.error_, value);
    // The reply is moved into the posted work, so this Invoke no longer holds it; the send itself
    // happens later on the event loop.
    owner(*call.window_.core_)
        ->window_op(call.window_.core_,
                    [reply = std::move(call.reply_), text = std::move(text)](WindowCore&) { reply->send(text); });
  }
};

Invoke::Invoke(Window window, std::string command, std::shared_ptr<const CallArgs> args, std::uint64_t callback,
               std::uint64_t error, std::shared_ptr<Reply> reply, std::string document)
    : window_(std::move(window)),
      command_(std::move(command)),
      args_(std::move(args)),
      callback_(callback),
      error_(error),
      reply_(std::move(reply)),
      document_(std::move(document)) {}

App Invoke::app() const { return window_.app(); }

// Each answer goes through settle, so only the first one a call receives reaches the page.
void Invoke::resolve_null() { InvokeAccess::settle(*this, true, nullptr); }
void Invoke::resolve_text(std::string_view text) { InvokeAccess::settle(*this, true, std::string(text)); }
void Invoke::resolve_texts(const std::vector<std::string>& texts) { InvokeAccess::settle(*this, true, texts); }
void Invoke::reject(std::string_view reason) { InvokeAccess::settle(*this, false, std::string(reason)); }

void emit_from_page(const Invoke& call, std::string_view event, const nlohmann::json& payload) {
  // Converted to an ordered_json copy because that is the type emit takes.
  owner(*InvokeAccess::window(call))->emit(event, nlohmann::ordered_json(payload));
}

Result<void, Error> listen_in_caller(const Invoke& call, std::string_view event) {
  const auto& window = InvokeAccess::window(call);
  return owner(*window)->listen_page(window, InvokeAccess::document(call), event);
}

void unlisten_in_caller(const Invoke& call, std::string_view event) {
  const auto& window = InvokeAccess::window(call);
  owner(*window)->unlisten_page(window, InvokeAccess::document(call), event);
}

Invoke make_invoke(Window window, std::string command, nlohmann::json args, std::uint64_t callback, std::uint64_t error,
                   std::shared_ptr<Reply> reply, std::string document) {
  return InvokeAccess::make(std::move(window), std::move(command), std::move(args), callback, error, std::move(reply),
                            std::move(document));
}
const nlohmann::json& call_args(const Invoke& call) { return InvokeAccess::args(call); }
void resolve_value(Invoke& call, const nlohmann::json& value) { InvokeAccess::settle(call, true, value); }

// Names the JSON type with its value for scalars, while arrays and objects are named without their
// contents; strings are shown through debug_text.
std::string describe_unexpected(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
      return "null";
    case Type::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    // Signed and unsigned integers both read as "integer", so the text does not show which one was
    // sent.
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

// For example, command open, key path, value 5 and expected "a string" give "invalid args `path`
// for command `open`: invalid type: integer `5`, expected a string".
Error unexpected_arg_error(std::string_view command, std::string_view key, const nlohmann::json& value,
                           std::string_view expected) {
  return invalid_args_error(command, key,
                            "invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected));
}

// An absent key gives the missing-argument error and a non-string gives the type error; no
// conversion is tried, so 5 is not read as "5".
Result<std::string, Error> string_arg(const Invoke& call, std::string_view key) {
  const auto& args = call_args(call);
  auto it = args.find(key);
  if (it == args.end()) return fail(missing_arg_error(call.command(), key));
  if (!it->is_string()) return fail(unexpected_arg_error(call.command(), key, *it, "a string"));
  return it->get<std::string>();
}

}  // namespace kov::framework
