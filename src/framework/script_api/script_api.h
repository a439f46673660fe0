#pragma once

// The built-in script API's native half: the calls that pages make through
// window.__KOV__ once the access decision has let them through. Each module
// is a file of this folder.

#include <string>
#include <string_view>

#include "framework/core/app.h"

namespace kov::framework {

// The framework's own version text, answered to pages that ask.
inline constexpr std::string_view framework_version = "1.0.0";

// Run right before the page-side API at the start of every document of the
// window: hands it the window's label.
std::string window_label_script(std::string_view label);

namespace script_api {

// Every module by the name pages call it with, for Definition::script_api_modules.
ScriptModules modules();

void app_module(Invoke call);
void process_module(Invoke call);
void os_module(Invoke call);
void window_module(Invoke call);
void shell_module(Invoke call);
void event_module(Invoke call);
void dialog_module(Invoke call);
void notification_module(Invoke call);

// The text a call of a command its module does not have is rejected with.
std::string unsupported(std::string_view module, std::string_view command);

}  // namespace script_api

}  // namespace kov::framework
