// The application's identity and the process's end.

#include "framework/script_api/args.h"
#include "framework/script_api/script_api.h"

namespace kov::framework::script_api {

void app_module(Invoke call) {
  const auto& command = call.command();
  const auto& settings = call.app().settings();
  // Any other command is rejected as unsupported for the App module.
  if (command == "getAppName") call.resolve_text(settings.product_name);
  else if (command == "getAppVersion") call.resolve_text(settings.version);
  else if (command == "getFrameworkVersion") call.resolve_text(framework_version);
  else call.reject(unsupported("App", command));
}

void process_module(Invoke call) {
  const auto& command = call.command();
  if (command == "exit") {
    // The code must be a whole number within the 32-bit int range, 0 when absent or null; e.g. 3.5
    // or 2^31 is rejected with the reason.
    auto code = Args(call).integer("code", INT32_MIN, INT32_MAX, 0);
    if (!code) return call.reject(code.error().text);
    call.app().exit(static_cast<int>(*code));
  }
  if (command == "relaunch") call.app().restart();
  call.reject(unsupported("Process", command));
}

}  // namespace kov::framework::script_api
