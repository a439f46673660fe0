#pragma once

// Which calls of the built-in script API this program carries out, once the
// caller may use the API at all.

#include <string>
#include <string_view>

#include "base/result.h"

namespace kov::framework::access {

enum class ScriptApiRefusalKind {
  ModuleNotEnabled,   // the program contains no command of the module
  UnknownCommand,     // the module has no such command
  NotInAllowlist,     // the command's feature is not allowed
  ProgramNotAllowed,  // no program may be started
};
using ScriptApiRefusal = kov::Error<ScriptApiRefusalKind>;

// Nothing when the call is carried out, otherwise its refusal. `program` is
// the program a shell "execute" call names; refusals by the allowlist point
// to `allowlist_docs`.
Result<void, ScriptApiRefusal> check_script_api_call(std::string_view module, std::string_view command,
                                                     std::string_view program, std::string_view allowlist_docs);

}  // namespace kov::framework::access
