#pragma once

// What an application hands the framework when it runs: its identity, its
// configured windows, its page security with the documentation its refusals
// point to, and its embedded pages with the host of their origin. Fixed for
// the life of the process.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/access/access.h"
#include "framework/assets/table.h"
#include "framework/shell_open/shell_open.h"

namespace kov::framework {

class App;

// A window's first address: an absolute URL, or a path inside the embedded
// pages, resolved against the embedded-asset origin.
struct WebviewUrl {
  enum class Kind { External, App };
  Kind kind = Kind::App;
  std::string value;
};

struct WindowConfig {
  std::string label;
  WebviewUrl url;
  std::string title;
  double width = 800;  // inner size, logical pixels
  double height = 600;
  bool resizable = true;
  bool maximizable = true;
  bool center = false;
  // The web view's browser data folder. Empty: the folder the last window
  // built with one was given, else the application local data folder.
  std::string data_folder;
  // Run at the start of every document, after the framework page script.
  std::vector<std::string> init_scripts;
};

// A window icon as raw RGBA, rows top to bottom.
struct Icon {
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;
};

struct Settings {
  std::string product_name;
  std::string version;
  // Names the application local data folder.
  std::string identifier;
  // The host of the embedded-asset origin, a ".localhost" name.
  std::string asset_host;
  std::vector<WindowConfig> windows;
  // The web engine's copy shipped with the program, relative to the
  // executable's folder, for engines that can run from one.
  std::string bundled_runtime_folder;
  Icon window_icon;

  // Page security.
  std::string content_security_policy;
  std::vector<access::RemoteIpcGrant> remote_ipc;
  // Where refusals of page calls point the page's developer.
  access::RefusalDocs refusal_docs;
  // The addresses the system handler may open: each must match it; without
  // a pattern every address is refused.
  std::optional<shell_open::Pattern> shell_open;

  // The pages served under the embedded-asset origin.
  const assets::AssetTable* assets = nullptr;

  // Started as the last step of the assembly, after the setup hook.
  std::function<void(App)> start_updater;
};

}  // namespace kov::framework
