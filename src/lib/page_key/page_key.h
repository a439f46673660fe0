#pragma once

// The page key every page finds in window.tauri_key, and the two hooks that
// give it: after every page load, and at start-up with the navigation of a
// window process's "main" to its start-up URL.

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/app.h"
#include "lib/app/startup_record.h"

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
// Setup hook: registers close_flag, then in a process given a start-up URL
// (the record's) turns "main" into that URL's window.
std::optional<framework::Error> setup_app(framework::App app, const StartupRecord& record);

}  // namespace kov::shell
