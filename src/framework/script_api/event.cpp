// Page events: a page emits them to the documents that listen to them and to
// the native listeners. A document listens through accepted listen calls
// only, so a page whose calls are refused never receives one.

#include "framework/script_api/args.h"
#include "framework/script_api/script_api.h"

namespace kov::framework::script_api {

void event_module(Invoke call) {
  const auto& command = call.command();
  if (command != "emit" && command != "listen" && command != "unlisten") {
    call.reject(unsupported("Event", command));
    return;
  }
  Args args(call);
  auto event = args.text("event");
  if (!args.ok()) return call.reject(args.error());
  if (command == "emit") {
    auto payload = call.args().contains("payload") ? call.args()["payload"] : nlohmann::json();
    call.app().emit(event, payload);
  } else if (command == "listen") {
    if (auto refusal = call.listen_in_caller(event)) return call.reject(*refusal);
  } else {
    call.unlisten_in_caller(event);
  }
  call.resolve(nullptr);
}

}  // namespace kov::framework::script_api
