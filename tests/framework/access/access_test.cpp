/*
 * Tests decide(), which takes a window label, a page URL, the asset origin, a list of remote IPC
 * grants, a call and documentation links, and returns a route with a rejection text. A
 * parameterised table covers local pages on the asset origin, plugin calls, granted console
 * domains, localhost, IP and opaque hosts, and unknown windows. Three further tests cover a
 * grant's scheme, its script-API and plugin switches, and the order of grants. The scope
 * rejections say whether the window, the URL or both failed to match, and each ends with the
 * shared documentation sentence.
 */
#include "framework/access/access.h"

#include <gtest/gtest.h>

namespace kov::framework::access {
namespace {

// Parses a fixed test address, reporting the text if it fails to parse.
url::Url parse(std::string_view text) {
  const auto parsed = url::Url::parse(text);
  EXPECT_TRUE(parsed) << text;
  return *parsed;
}

// Builds a grant for one domain that covers the two console windows, with an optional scheme. The
// final true turns on the script API, which GrantDecidesScriptApiAndPlugins turns off through
// enable_script_api. Without a scheme, the cases below show the grant matching http, https and ws
// alike.
RemoteIpcGrant console_grant(std::string domain, std::optional<std::string> scheme = std::nullopt) {
  return {std::move(domain), {"admin_window", "chat_window"}, {}, std::move(scheme), true};
}

// The program's own grants, with hosts as a build would have them.
const std::vector<RemoteIpcGrant> grants = {console_grant("chat.kovdesk.example"), console_grant("localhost"),
                                            console_grant("manage.kovdesk.example")};

// Only this exact scheme, host and port count as local. The table shows that changing any of the
// three makes a page remote.
const url::Url asset_origin = parse("kovapp://kovdesk.localhost/");

// Three documentation links. The first two form the sentence appended to every scope rejection.
const RefusalDocs docs{"https://docs.test.example/remote-access", "https://docs.test.example/settings#remote-ipc",
                       "https://docs.test.example/settings#allowlist"};
// Shared suffix of every "Scope not defined" text, so each case states only the differing part.
const std::string see =
    " See " + docs.remote_access + " and " + docs.remote_access_settings + " to grant remote pages access.";

struct Case {
  std::string_view label;
  std::string_view address;
  Call call;
  Route route;
  // Expected rejection text; it is empty when the call is routed.
  std::string rejection;
};

// Prints a case so that a failing parameter names its window, address and call.
std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.label << " at " << c.address << " calls " << c.call.module << " " << c.call.command;
}

class Decide : public testing::TestWithParam<Case> {};

TEST_P(Decide, RoutesOrRejects) {
  const auto& c = GetParam();
  // The grant list, asset origin and docs are shared by every case; only the label, address and
  // call vary.
  const auto decision = decide(c.label, parse(c.address), asset_origin, grants, c.call, docs);
  EXPECT_EQ(decision.route, c.route);
  EXPECT_EQ(decision.rejection, c.rejection);
}

// A command with an empty module is routed to the dispatcher, while one with a module goes to the
// script API.
const Call command{"", "get_tauri_key"};
const Call script_api{"Window", "manage"};

// Plugin names drop every "plugin:" and keep the text before the first "|". For example,
// "plugin:x:plugin:y|z" becomes "x:y|z" and then "x:y". Local pages report a plugin as not found,
// while a granted console without that plugin gets "Not allowed by the scope". A scope rejection
// names the window when only the window fails, the URL when only the domain fails, and both when
// neither matches. URLs appear serialised, so "[::1]:80" prints without its default port.
INSTANTIATE_TEST_SUITE_P(
    Pages, Decide,
    testing::Values(
        // The launcher page is local in every window.
        Case{"main", "kovapp://kovdesk.localhost/index.html", command, Route::Dispatcher, ""},
        Case{"admin_window", "kovapp://kovdesk.localhost/x?y#z", command, Route::Dispatcher, ""},
        Case{"main", "kovapp://kovdesk.localhost/", script_api, Route::ScriptApi, ""},
        Case{"main",
             "kovapp://kovdesk.localhost/",
             {"", "plugin:updater|check"},
             Route::Rejected,
             "plugin updater not found"},
        Case{"main", "kovapp://kovdesk.localhost/", {"", "plugin:fs"}, Route::Rejected, "plugin fs not found"},
        // Every "plugin:" goes, also one after the first "|".
        Case{"main", "kovapp://kovdesk.localhost/", {"", "plugin:plugin:fs|x"}, Route::Rejected, "plugin fs not found"},
        Case{"main", "kovapp://kovdesk.localhost/", {"", "plugin:a|plugin:b"}, Route::Rejected, "plugin a not found"},
        Case{"main",
             "kovapp://kovdesk.localhost/",
             {"", "plugin:x:plugin:y|z"},
             Route::Rejected,
             "plugin x:y not found"},
        // Another port, scheme or host of the origin is remote.
        Case{"main", "kovapp://kovdesk.localhost:8080/", command, Route::Rejected,
             "Scope not defined for window `main` and URL `kovapp://kovdesk.localhost:8080/`." + see},
        Case{"main", "https://kovdesk.localhost/", command, Route::Rejected,
             "Scope not defined for window `main` and URL `https://kovdesk.localhost/`." + see},
        // Granted consoles in the console windows.
        Case{"admin_window", "https://manage.kovdesk.example/login?x=1", command, Route::Dispatcher, ""},
        Case{"chat_window", "https://chat.kovdesk.example/", script_api, Route::ScriptApi, ""},
        Case{"chat_window", "http://chat.kovdesk.example:8443/", command, Route::Dispatcher, ""},
        Case{"admin_window", "https://chat.kovdesk.example/", command, Route::Dispatcher, ""},
        Case{"admin_window",
             "https://manage.kovdesk.example/",
             {"", "plugin:x|y"},
             Route::Rejected,
             "Not allowed by the scope"},
        // "localhost" with any scheme and port, in the console windows only.
        Case{"admin_window", "http://localhost:41234/console", command, Route::Dispatcher, ""},
        Case{"chat_window", "ws://localhost/", command, Route::Dispatcher, ""},
        Case{"chat_window", "http://LOCALHOST:1/", command, Route::Dispatcher, ""},
        // A console shown in "main" (a window process): the domain matches, the window does not.
        Case{"main", "https://manage.kovdesk.example/", command, Route::Rejected,
             "Scope not defined for window `main`." + see},
        Case{"main", "http://localhost:41234/x", script_api, Route::Rejected,
             "Scope not defined for window `main`." + see},
        // A console window on an ungranted host: the window matches, the domain does not.
        Case{"admin_window", "https://other.example/a?b", command, Route::Rejected,
             "Scope not defined for URL `https://other.example/a?b`." + see},
        Case{"admin_window", "https://sub.manage.kovdesk.example/", command, Route::Rejected,
             "Scope not defined for URL `https://sub.manage.kovdesk.example/`." + see},
        Case{"admin_window", "https://kovdesk.example/", command, Route::Rejected,
             "Scope not defined for URL `https://kovdesk.example/`." + see},
        // IP hosts have no domain name.
        Case{"admin_window", "http://127.0.0.1:5173/", command, Route::Rejected,
             "Scope not defined for URL `http://127.0.0.1:5173/`." + see},
        Case{"main", "http://127.0.0.1:5173/", script_api, Route::Rejected,
             "Scope not defined for window `main` and URL `http://127.0.0.1:5173/`." + see},
        Case{"chat_window", "http://[::1]:80/", command, Route::Rejected,
             "Scope not defined for URL `http://[::1]/`." + see},
        // Another host of the asset scheme is remote, and its opaque host is no domain name: not
        // even "localhost" or a console's host is granted there.
        Case{"chat_window", "kovapp://localhost/", command, Route::Rejected,
             "Scope not defined for URL `kovapp://localhost/`." + see},
        Case{"admin_window", "kovapp://manage.kovdesk.example/index.html", script_api, Route::Rejected,
             "Scope not defined for URL `kovapp://manage.kovdesk.example/index.html`." + see},
        Case{"main", "kovapp://localhost/", command, Route::Rejected,
             "Scope not defined for window `main` and URL `kovapp://localhost/`." + see},
        Case{"main", "kovapp://other.localhost/", command, Route::Rejected,
             "Scope not defined for window `main` and URL `kovapp://other.localhost/`." + see},
        // An opaque host is kept as written: another case or an escape is another host.
        Case{"main", "kovapp://KOVDESK.localhost/", command, Route::Rejected,
             "Scope not defined for window `main` and URL `kovapp://KOVDESK.localhost/`." + see},
        Case{"main", "kovapp://kovdesk%2Elocalhost/", command, Route::Rejected,
             "Scope not defined for window `main` and URL `kovapp://kovdesk%2Elocalhost/`." + see},
        Case{"chat_window", "other://localhost:8080/", command, Route::Rejected,
             "Scope not defined for URL `other://localhost:8080/`." + see},
        // Neither window nor domain.
        Case{"other", "https://evil.example/", command, Route::Rejected,
             "Scope not defined for window `other` and URL `https://evil.example/`." + see},
        Case{"main", "about:blank", command, Route::Rejected,
             "Scope not defined for window `main` and URL `about:blank`." + see}));

// A grant with a scheme matches that scheme only. http on the same host gets the URL-only text,
// because the window still matched.
TEST(Access, GrantWithSchemeMatchesThatSchemeOnly) {
  const std::vector<RemoteIpcGrant> https_only = {console_grant("console.example", "https")};
  const auto https = decide("chat_window", parse("https://console.example/"), asset_origin, https_only, command, docs);
  EXPECT_EQ(https.route, Route::Dispatcher);
  const auto http = decide("chat_window", parse("http://console.example/"), asset_origin, https_only, command, docs);
  EXPECT_EQ(http.rejection, "Scope not defined for URL `http://console.example/`." + see);
}

// With the script API off, a script_api call is not allowed by the scope. A listed plugin passes
// the scope and then reports "plugin store not found", while an unlisted one is refused by the
// scope.
TEST(Access, GrantDecidesScriptApiAndPlugins) {
  RemoteIpcGrant limited = console_grant("console.example");
  limited.enable_script_api = false;
  limited.plugins = {"store"};
  const std::vector<RemoteIpcGrant> only = {limited};
  const auto page = parse("https://console.example/");
  EXPECT_EQ(decide("chat_window", page, asset_origin, only, script_api, docs).rejection, "Not allowed by the scope");
  EXPECT_EQ(decide("chat_window", page, asset_origin, only, {"", "plugin:store|get"}, docs).rejection,
            "plugin store not found");
  EXPECT_EQ(decide("chat_window", page, asset_origin, only, {"", "plugin:other|get"}, docs).rejection,
            "Not allowed by the scope");
}

// Both grants match the page. The first, which has the script API off, decides, so the second
// grant's permission is never consulted.
TEST(Access, FirstMatchingGrantDecides) {
  RemoteIpcGrant without_api = console_grant("console.example");
  without_api.enable_script_api = false;
  const std::vector<RemoteIpcGrant> two = {without_api, console_grant("console.example")};
  EXPECT_EQ(decide("chat_window", parse("https://console.example/"), asset_origin, two, script_api, docs).route,
            Route::Rejected);
}

}  // namespace
}  // namespace kov::framework::access
