#pragma once

// AppSettings: everything about the application fixed when the program is
// built, in the form the framework runs it.

#include "framework/assets/table.h"
#include "framework/core/settings.h"

namespace kov::shell {

// The embedded pages, from whichever asset library the program links (the
// launcher page in the product).
extern const framework::assets::AssetTable ASSET_TABLE;

inline constexpr const char* PRODUCT_NAME = "Kovdesk";
inline constexpr const char* IDENTIFIER = "app.kovai.desktop";
inline constexpr const char* DEVELOPMENT_URL = "http://127.0.0.1:5173/";
inline constexpr const char* FIXED_RUNTIME_FOLDER = "webview2-fixed-109";

// The configured window "main": the launcher page in a fixed-size window.
framework::WindowConfig main_window_settings();

// Builds the whole record. A value that does not parse (the update endpoint,
// the development URL, the version, the shell-open pattern) ends the process
// with its failure report.
framework::Settings build_app_settings();

}  // namespace kov::shell
