#pragma once

// Which page may call what: the decision taken for every command call before
// it reaches the command dispatcher or the built-in script API.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/url/url.h"

namespace kov::framework::access {

// Remote pages whose host is `domain` may make command calls in the windows
// listed, as far as the other fields allow.
struct RemoteIpcGrant {
  std::string domain;                // compared exactly: no port, no wildcard
  std::vector<std::string> windows;  // window labels
  std::vector<std::string> plugins;
  std::optional<std::string> scheme;  // absent: any scheme
  bool enable_script_api = false;
};

struct Call {
  std::string_view module;   // the built-in script API's module; empty for other calls
  std::string_view command;  // "plugin:<name>|<command>" for plugin calls
};

enum class Route { Dispatcher, ScriptApi, Rejected };

struct Decision {
  Route route;
  std::string rejection;  // the error text when rejected
};

// The documentation that refusals point to, the application's own.
struct RefusalDocs {
  std::string remote_access;           // granting remote pages access
  std::string remote_access_settings;  // the settings that grant it
  std::string allowlist;               // the built-in script API's allowlist
};

// A page is local when its address has the scheme, host and port of the
// embedded-asset origin.
bool is_local(const url::Url& address, const url::Url& asset_origin);

// `address` is the window's current address.
Decision decide(std::string_view label, const url::Url& address, const url::Url& asset_origin,
                std::span<const RemoteIpcGrant> grants, const Call& call, const RefusalDocs& docs);

}  // namespace kov::framework::access
