#pragma once

// The product's settings record: everything about the application fixed when
// the program is built (identity and version, windows, page security, the
// embedded pages and their host, the documentation that refusals point to),
// in the form the framework runs it. The updater's are in update_settings.h.

#include "framework/assets/table.h"
#include "framework/core/settings.h"
#include "shell/settings/product.h"

namespace kov::shell {

// The embedded pages, from whichever asset library the program links (the
// launcher page in the product).
extern const framework::assets::AssetTable ASSET_TABLE;

inline constexpr const char* DEVELOPMENT_URL = "http://127.0.0.1:5173/";
// The host of the embedded pages' origin.
inline constexpr const char* ASSET_HOST = "kovdesk.localhost";
// Where refusals of page calls point.
inline constexpr const char* REMOTE_ACCESS_DOCS = "https://docs.kovdesk.example/security/remote-access";
inline constexpr const char* REMOTE_ACCESS_SETTINGS_DOCS =
    "https://docs.kovdesk.example/reference/settings#remote-ipc-access";
inline constexpr const char* ALLOWLIST_DOCS = "https://docs.kovdesk.example/reference/settings#allowlist";
// The updater's product token in its download requests.
inline constexpr const char* UPDATER_USER_AGENT = "kovdesk-updater";

// The configured window "main": the launcher page in a fixed-size window.
framework::WindowConfig main_window_settings();

// Builds the whole record. A value that does not parse (the update endpoint,
// the development URL, the version, the shell-open pattern) ends the process
// with its failure report.
framework::Settings build_app_settings();

}  // namespace kov::shell
