// Opening addresses with the system handler. Starting programs is refused
// before a call gets here, so no program is ever there to write to or stop.

#include "framework/script_api/script_api.h"

namespace kov::framework::script_api {

namespace {

Result<void, Error> open(const Invoke& call) {
  auto path = KOV_TRY(string_arg(call, "path"));
  return call.app().open_url(path);
}

}  // namespace

void shell_module(Invoke call) {
  if (call.command() != "open") {
    call.reject("no program was started through the shell");
    return;
  }
  if (auto opened = open(call); !opened) call.reject(opened.error().text);
  else call.resolve_null();
}

}  // namespace kov::framework::script_api
