/*
 * Decides the route of one command call from the calling window's label and address. A page off
 * the asset origin needs one grant that both lists its window and matches its domain; that grant
 * then limits script API and plugin calls, and every other call goes to the dispatcher. When no
 * grant fits, the refusal names whichever of window and URL no grant covers.
 */
#include "framework/access/access.h"

#include <algorithm>

namespace kov::framework::access {

namespace {

// Exact, case-sensitive comparison; an empty list contains nothing.
bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

bool matches_window(const RemoteIpcGrant& grant, std::string_view label) { return contains(grant.windows, label); }

// IP hosts and the opaque hosts of non-special schemes have no domain name
// and so never match.
bool matches_domain(const RemoteIpcGrant& grant, const url::Url& address) {
  if (grant.scheme && *grant.scheme != address.scheme()) return false;
  return address.domain() == grant.domain;
}

// For the subject "window `main`" the text reads "Scope not defined for window `main`. See ", then
// both documentation entries.
std::string scope_refusal(std::string_view subject, const RefusalDocs& docs) {
  return std::string("Scope not defined for ")
      .append(subject)
      .append(". See ")
      .append(docs.remote_access)
      .append(" and ")
      .append(docs.remote_access_settings)
      .append(" to grant remote pages access.");
}

// Called only when no single grant matches both window and domain. So a grant that lists the
// window means the URL is the cause, and a grant that matches the domain means the window is. When
// neither exists, both are named.
std::string scope_refusal(std::span<const RemoteIpcGrant> grants, std::string_view label, const url::Url& address,
                          const RefusalDocs& docs) {
  const std::string url = std::string("URL `").append(address.href()).append("`");
  const std::string window = std::string("window `").append(label).append("`");
  const auto any = [&](auto predicate) { return std::any_of(grants.begin(), grants.end(), predicate); };
  if (any([&](const RemoteIpcGrant& g) { return matches_window(g, label); })) return scope_refusal(url, docs);
  if (any([&](const RemoteIpcGrant& g) { return matches_domain(g, address); })) return scope_refusal(window, docs);
  return scope_refusal(window + " and " + url, docs);
}

constexpr std::string_view plugin_prefix = "plugin:";
constexpr std::string_view out_of_scope = "Not allowed by the scope";

}  // namespace

// Path, query and fragment are not compared, so every page on the origin is local, while the same
// scheme and host on another port is remote.
bool is_local(const url::Url& address, const url::Url& asset_origin) {
  return address.scheme() == asset_origin.scheme() && address.host() == asset_origin.host() &&
         address.port() == asset_origin.port();
}

Decision decide(std::string_view label, const url::Url& address, const url::Url& asset_origin,
                std::span<const RemoteIpcGrant> grants, const Call& call, const RefusalDocs& docs) {
  // Stays null for local pages, which the grant checks below then never restrict.
  const RemoteIpcGrant* grant = nullptr;
  if (!is_local(address, asset_origin)) {
    const auto found = std::find_if(grants.begin(), grants.end(), [&](const RemoteIpcGrant& g) {
      return matches_window(g, label) && matches_domain(g, address);
    });
    if (found == grants.end()) return {Route::Rejected, scope_refusal(grants, label, address, docs)};
    grant = &*found;
  }

  if (!call.module.empty()) {
    // The call is only routed here; which modules and commands the script API carries out is
    // checked elsewhere.
    if (grant != nullptr && !grant->enable_script_api) return {Route::Rejected, std::string(out_of_scope)};
    return {Route::ScriptApi, {}};
  }

  // For "plugin:fs|read" a remote grant must list "fs", or the call is out of scope. Otherwise,
  // local or remote, it ends as "plugin fs not found".
  if (call.command.starts_with(plugin_prefix)) {
    if (grant != nullptr) {
      std::string_view plugin = call.command.substr(plugin_prefix.size());
      if (!contains(grant->plugins, plugin.substr(0, plugin.find('|'))))
        return {Route::Rejected, std::string(out_of_scope)};
    }
    // No plugin is registered in this program. The name is what is left
    // once every "plugin:" is gone, up to the first "|".
    std::string plugin(call.command);
    for (auto at = plugin.find(plugin_prefix); at != std::string::npos; at = plugin.find(plugin_prefix, at))
      plugin.erase(at, plugin_prefix.size());
    return {Route::Rejected, "plugin " + plugin.substr(0, plugin.find('|')) + " not found"};
  }

  return {Route::Dispatcher, {}};
}

}  // namespace kov::framework::access
