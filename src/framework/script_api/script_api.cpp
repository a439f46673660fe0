/*
 * Builds the rejection text for unknown commands, the name-to-handler table of all eight modules,
 * and the script that defines window.__KOV_WINDOW__.
 */
#include "framework/script_api/script_api.h"

#include "framework/bridge/message.h"

namespace kov::framework {

namespace script_api {

std::string unsupported(std::string_view module, std::string_view command) {
  return "unsupported command `" + std::string(command) + "` of module `" + std::string(module) + "`";
}

ScriptModules modules() {
  return {
      {"App", app_module},       {"Process", process_module},
      {"Os", os_module},         {"Window", window_module},
      {"Shell", shell_module},   {"Event", event_module},
      {"Dialog", dialog_module}, {"Notification", notification_module},
  };
}

}  // namespace script_api

// The label goes in through json_text, so it lands as a quoted literal; Object.freeze keeps the
// object from being altered, while configurable:true lets the property be defined again.
std::string window_label_script(std::string_view label) {
  return "Object.defineProperty(window,\"__KOV_WINDOW__\",{value:Object.freeze({label:" +
         json_text(std::string(label)) + "}),configurable:true});";
}

}  // namespace kov::framework
