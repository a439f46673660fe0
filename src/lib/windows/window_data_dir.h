#pragma once

// Window data folders: each new in-process console window gets a browser
// data folder of its own, nested under the one the variable names now.

#include <string>

namespace kov::shell {

// Makes <base>/webviews/<label>, the base being WEBVIEW2_USER_DATA_FOLDER or
// else TAURI_WEBVIEW_DATA_DIRECTORY, and points WEBVIEW2_USER_DATA_FOLDER at
// it, made or not. Without either variable, for a label holding U+0000, and
// for one that would lead out of "webviews", nothing happens.
void prepare_window_data_dir(const std::string& label);

}  // namespace kov::shell
