#pragma once

// The page key every page finds in window.tauri_key: the page-load hook that
// sets it, and the navigation script that sets it at start-up before a window
// process's "main" leaves for its start-up URL (shell/app/setup_app.h).

#include <string>
#include <string_view>

#include "framework/core/app.h"

namespace kov::shell {

// The page key, from the build's deployment values.
std::string_view page_key();
// "window.tauri_key = '<page key>';"
const std::string& page_key_script();
// The page key script, then a replace of the document with `url` that falls
// back to assigning window.location.href.
std::string startup_navigation_script(std::string_view url);

// Page-load hook: sets the page key in the reporting window.
void inject_page_key(const framework::Window& window, const framework::PageLoad& report);

}  // namespace kov::shell
