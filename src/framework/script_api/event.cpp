// Page events: a page emits them to every window and to the native
// listeners. Listening needs no native state: events reach every page, and
// the page script hands them to its own listeners.

#include "framework/bridge/message.h"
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
    call.app().emit(*event, json_text(sent.contains("payload") ? sent["payload"] : nlohmann::json()));
  }
  call.resolve_null();
}

}  // namespace kov::framework::script_api
