#include "framework/access/allowlist.h"

#include <gtest/gtest.h>

namespace kov::framework::access {
namespace {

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
    EXPECT_EQ(refuse_script_api_call(module, command, {}, allowlist), std::nullopt) << module << " " << command;
  }
}

TEST(Allowlist, RefusalTexts) {
  const std::string docs = " (" + std::string(allowlist) + ")";
  const struct {
    std::string_view module, command, program;
    std::string text;
  } refused[] = {
      {"App", "show", "", "'app > show' not in the allowlist" + docs},
      {"App", "hide", "", "'app > hide' not in the allowlist" + docs},
      {"Notification", "notification", "", "'notification > all' not in the allowlist" + docs},
      {"Shell", "execute", "cmd.exe", "program not allowed on the configured shell scope: cmd.exe"},
      {"Shell", "execute", "", "program not allowed on the configured shell scope: "},
      {"Fs", "readFile", "", "The `Fs` module is not enabled. You must enable one of its APIs in the allowlist."},
      {"window", "manage", "", "The `window` module is not enabled. You must enable one of its APIs in the allowlist."},
      {"", "x", "", "The `` module is not enabled. You must enable one of its APIs in the allowlist."},
      {"Window", "explode", "", "The `Window` module has no command `explode`."},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(refuse_script_api_call(r.module, r.command, r.program, allowlist), r.text)
        << r.module << " " << r.command;
  }
}

}  // namespace
}  // namespace kov::framework::access
