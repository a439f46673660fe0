/*
 * Checks a built-in script API call against a fixed table of module and command pairs, each with a
 * verdict. A module absent from the table is refused first, then a command the module lacks. A
 * listed command is carried out or refused by its verdict, with text that names the feature and
 * documentation, or the program.
 */
#include "framework/access/allowlist.h"

#include <algorithm>
#include <array>

namespace kov::framework::access {

namespace {

enum class Verdict {
  Carried,         // carried out
  FeatureRefused,  // refused: the feature is not in the allowlist
  NoProgram,       // refused: no program may be started
};

// feature is the allowlist entry quoted in a refusal and is read only for FeatureRefused rules.
struct Rule {
  std::string_view module;
  std::string_view command;
  Verdict verdict;
  std::string_view feature = {};
};

// Every command of every module that the program contains; any other module
// is not enabled.
constexpr auto rules = std::to_array<Rule>({
    {"App", "getAppVersion", Verdict::Carried},
    {"App", "getAppName", Verdict::Carried},
    {"App", "getFrameworkVersion", Verdict::Carried},
    {"App", "show", Verdict::FeatureRefused, "app > show"},
    {"App", "hide", Verdict::FeatureRefused, "app > hide"},
    {"Process", "exit", Verdict::Carried},
    {"Process", "relaunch", Verdict::Carried},
    {"Os", "platform", Verdict::Carried},
    {"Os", "version", Verdict::Carried},
    {"Os", "osType", Verdict::Carried},
    {"Os", "arch", Verdict::Carried},
    {"Os", "tempdir", Verdict::Carried},
    {"Os", "locale", Verdict::Carried},
    {"Window", "createWebview", Verdict::Carried},
    {"Window", "manage", Verdict::Carried},
    {"Shell", "open", Verdict::Carried},
    {"Shell", "stdinWrite", Verdict::Carried},
    {"Shell", "killChild", Verdict::Carried},
    {"Shell", "execute", Verdict::NoProgram},
    {"Event", "listen", Verdict::Carried},
    {"Event", "unlisten", Verdict::Carried},
    {"Event", "emit", Verdict::Carried},
    {"Dialog", "openDialog", Verdict::Carried},
    {"Dialog", "saveDialog", Verdict::Carried},
    {"Dialog", "messageDialog", Verdict::Carried},
    {"Dialog", "askDialog", Verdict::Carried},
    {"Dialog", "confirmDialog", Verdict::Carried},
    {"Notification", "isPermissionGranted", Verdict::Carried},
    {"Notification", "requestPermission", Verdict::Carried},
    {"Notification", "notification", Verdict::FeatureRefused, "notification > all"},
});

}  // namespace

// Module and command are compared exactly, case included; program and allowlist_docs appear only
// in the refusal text that uses them.
Result<void, ScriptApiRefusal> check_script_api_call(std::string_view module, std::string_view command,
                                                     std::string_view program, std::string_view allowlist_docs) {
  const auto refuse = [](ScriptApiRefusalKind kind, std::string text) {
    return fail(ScriptApiRefusal{kind, std::move(text)});
  };
  const auto in_module = [&](const Rule& r) { return r.module == module; };
  // Checked before the command, so ("Fs", "readFile") reports the module as not enabled rather
  // than the command as unknown.
  if (std::none_of(rules.begin(), rules.end(), in_module)) {
    return refuse(ScriptApiRefusalKind::ModuleNotEnabled,
                  std::string("The `").append(module).append(
                      "` module is not enabled. You must enable one of its APIs in the allowlist."));
  }
  const auto rule =
      std::find_if(rules.begin(), rules.end(), [&](const Rule& r) { return in_module(r) && r.command == command; });
  // A known module with an unlisted command, such as ("Os", "hostname"), lands here.
  if (rule == rules.end()) {
    return refuse(ScriptApiRefusalKind::UnknownCommand,
                  std::string("The `").append(module).append("` module has no command `").append(command).append("`."));
  }
  switch (rule->verdict) {
    case Verdict::Carried:
      return {};
    // ("App", "show") gives "'app > show' not in the allowlist (", then allowlist_docs, then ")".
    case Verdict::FeatureRefused:
      return refuse(
          ScriptApiRefusalKind::NotInAllowlist,
          std::string("'").append(rule->feature).append("' not in the allowlist (").append(allowlist_docs).append(")"));
    // ("Shell", "execute") is refused whatever the program; with program "ls" the text ends in ":
    // ls".
    case Verdict::NoProgram:
      return refuse(ScriptApiRefusalKind::ProgramNotAllowed,
                    std::string("program not allowed on the configured shell scope: ").append(program));
  }
  // Reached only for a Verdict value outside the three enumerators.
  return {};
}

}  // namespace kov::framework::access
