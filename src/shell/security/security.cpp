/*
 * Derives the remote command grants from the built-in chat and management addresses. Each host,
 * plus "localhost", may call commands from the console windows, with the script API on and no
 * plugins.
 */
#include "shell/security/security.h"

#include <kov/deployment.h>

#include "framework/url/url.h"

namespace kov::shell {

namespace {

framework::access::RemoteIpcGrant console_grant(std::string domain) {
  return {
      .domain = std::move(domain),
      .windows = {std::begin(CONSOLE_WINDOWS), std::end(CONSOLE_WINDOWS)},
      .plugins = {},
      .scheme = std::nullopt,
      .enable_script_api = true,
  };
}

std::optional<std::string> host_of(std::string_view address) {
  const auto url = framework::url::Url::parse(address);
  if (!url) return std::nullopt;
  const auto host = url->host();
  // An address with no host, or an empty one, gives none, which makes the whole grant list
  // nullopt.
  if (!host || host->empty()) return std::nullopt;
  return host;
}

}  // namespace

std::optional<std::vector<framework::access::RemoteIpcGrant>> remote_ipc_grants() {
  const auto chat = host_of(deployment::chat_url);
  const auto manage = host_of(deployment::manage_url);
  if (!chat || !manage) return std::nullopt;
  return std::vector{console_grant(*chat), console_grant("localhost"), console_grant(*manage)};
}

}  // namespace kov::shell
