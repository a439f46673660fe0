/*
 * Tests check_script_api_call, which takes a module, a command, a program and an allowlist
 * documentation link, and returns either success or a ScriptApiRefusal holding a kind and a text.
 * The first table lists module and command pairs that pass with an empty program. The second lists
 * refused calls with their expected kind and exact text; only the not-in-allowlist texts carry the
 * link.
 */
#include "framework/access/allowlist.h"

#include <gtest/gtest.h>

namespace kov::framework::access {
namespace {

// This link is appended, in parentheses, only to NotInAllowlist refusal texts.
constexpr std::string_view allowlist = "https://docs.test.example/settings#allowlist";

TEST(Allowlist, CarriesOutTheModulesItContains) {
  const std::pair<std::string_view, std::string_view> carried[] = {
      {"App", "getAppVersion"},
      {"App", "getAppName"},
      {"App", "getFrameworkVersion"},
      {"Process", "exit"},
      {"Process", "relaunch"},
      {"Os", "platform"},
      {"Os", "version"},
      {"Os", "osType"},
      {"Os", "arch"},
      {"Os", "tempdir"},
      {"Os", "locale"},
      {"Window", "createWebview"},
      {"Window", "manage"},
      {"Shell", "open"},
      {"Shell", "stdinWrite"},
      {"Shell", "killChild"},
      {"Event", "listen"},
      {"Event", "unlisten"},
      {"Event", "emit"},
      {"Dialog", "openDialog"},
      {"Dialog", "saveDialog"},
      {"Dialog", "messageDialog"},
      {"Dialog", "askDialog"},
      {"Dialog", "confirmDialog"},
      {"Notification", "isPermissionGranted"},
      {"Notification", "requestPermission"},
  };
  for (const auto& [module, command] : carried) {
    // Every pair is checked with an empty program, so none of them depends on a shell scope.
    EXPECT_TRUE(check_script_api_call(module, command, {}, allowlist)) << module << " " << command;
  }
}

TEST(Allowlist, RefusalTexts) {
  // Suffix of the NotInAllowlist texts: a space and the link in parentheses.
  const std::string docs = " (" + std::string(allowlist) + ")";
  using enum ScriptApiRefusalKind;
  // Module names are matched with their case, so "window" is not enabled although "Window" is.
  // NotInAllowlist texts lower-case the module and command, and Notification notification is
  // reported as 'notification > all'. Shell execute is refused for "cmd.exe" and for an empty
  // program alike, with the program appended as given. A known module with an unknown command gets
  // UnknownCommand.
  const struct {
    std::string_view module, command, program;
    ScriptApiRefusalKind kind;
    std::string text;
  } refused[] = {
      {"App", "show", "", NotInAllowlist, "'app > show' not in the allowlist" + docs},
      {"App", "hide", "", NotInAllowlist, "'app > hide' not in the allowlist" + docs},
      {"Notification", "notification", "", NotInAllowlist, "'notification > all' not in the allowlist" + docs},
      {"Shell", "execute", "cmd.exe", ProgramNotAllowed, "program not allowed on the configured shell scope: cmd.exe"},
      {"Shell", "execute", "", ProgramNotAllowed, "program not allowed on the configured shell scope: "},
      {"Fs", "readFile", "", ModuleNotEnabled,
       "The `Fs` module is not enabled. You must enable one of its APIs in the allowlist."},
      {"window", "manage", "", ModuleNotEnabled,
       "The `window` module is not enabled. You must enable one of its APIs in the allowlist."},
      {"", "x", "", ModuleNotEnabled,
       "The `` module is not enabled. You must enable one of its APIs in the allowlist."},
      {"Window", "explode", "", UnknownCommand, "The `Window` module has no command `explode`."},
  };
  for (const auto& r : refused) {
    const auto refusal = check_script_api_call(r.module, r.command, r.program, allowlist);
    ASSERT_FALSE(refusal) << r.module << " " << r.command;
    // The kind and the text are compared together, so a right text under the wrong kind still
    // fails.
    EXPECT_EQ(refusal.error(), (ScriptApiRefusal{r.kind, r.text})) << r.module << " " << r.command;
  }
}

}  // namespace
}  // namespace kov::framework::access
