// Page events: a page emits them to the documents that listen to them and to
// the native listeners. A document listens through accepted listen calls
// only, so a page whose calls are refused never receives one.

#include "framework/core/invoke_json.h"
#include "framework/script_api/args.h"
#include "framework/script_api/script_api.h"

namespace kov::framework::script_api {

void event_module(Invoke call) {
  const auto& command = call.command();
  if (command != "emit" && command != "listen" && command != "unlisten") {
    call.reject(unsupported("Event", command));
    return;
  }
  auto event = Args(call).text("event");
  if (!event) return call.reject(event.error().text);
  if (command == "emit") {
    const auto& sent = call_args(call);
    emit_from_page(call, *event, sent.contains("payload") ? sent["payload"] : nlohmann::json());
  } else if (command == "listen") {
    if (auto listened = listen_in_caller(call, *event); !listened) return call.reject(listened.error().text);
  } else {
    unlisten_in_caller(call, *event);
  }
  call.resolve_null();
}

}  // namespace kov::framework::script_api
