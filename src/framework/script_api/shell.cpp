// Opening addresses with the system handler. Starting programs is refused
// before a call gets here, so no program is ever there to write to or stop.

#include "framework/script_api/args.h"
#include "framework/script_api/script_api.h"

namespace kov::framework::script_api {

void shell_module(Invoke call) {
  if (call.command() != "open") {
    call.reject("no program was started through the shell");
    return;
  }
  auto path = string_arg(call, "path");
  if (!path) return call.reject(path.error().text);
  if (auto opened = call.app().open_url(*path); !opened) call.reject(opened.error().text);
  else call.resolve_null();
}

}  // namespace kov::framework::script_api
