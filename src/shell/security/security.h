#pragma once

// The program's page-security values: the content security policy of the
// launcher page, the remote pages that may call commands, and the addresses
// that may be opened with the system handler.

#include <optional>
#include <string_view>
#include <vector>

#include "framework/access/access.h"

namespace kov::shell {

inline constexpr std::string_view CONTENT_SECURITY_POLICY =
    "default-src 'self'; img-src 'self' asset: https://* http://*; "
    "script-src 'self' 'unsafe-inline' 'unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "connect-src 'self' https://* http://* ws://* wss://*;";

inline constexpr std::string_view SHELL_OPEN_PATTERN = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// The console windows, where remote consoles may call commands.
inline constexpr std::string_view CONSOLE_WINDOWS[] = {"admin_window", "chat_window"};

// The three grants, in order: the messaging console's host, "localhost", the
// management console's host, the console hosts taken from the built-in
// default addresses. nullopt when a default address names no host.
std::optional<std::vector<framework::access::RemoteIpcGrant>> remote_ipc_grants();

}  // namespace kov::shell
