#pragma once

// Which calls of the built-in script API this program carries out, once the
// caller may use the API at all.

#include <optional>
#include <string>
#include <string_view>

namespace kov::framework::access {

// nullopt when the call is carried out, otherwise its refusal text. `program`
// is the program a shell "execute" call names; refusals by the allowlist point
// to `allowlist_docs`.
std::optional<std::string> refuse_script_api_call(std::string_view module, std::string_view command,
                                                  std::string_view program, std::string_view allowlist_docs);

}  // namespace kov::framework::access
