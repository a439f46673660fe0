// Which calls of the built-in script API this program carries out, once the
// caller may use the API at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kov::framework::access {

inline constexpr std::string_view allowlist_docs = "https://docs.kovdesk.example/reference/settings#allowlist";

// nullopt when the call is carried out, otherwise its refusal text. `program`
// is the program a shell "execute" call names.
std::optional<std::string> refuse_script_api_call(std::string_view module, std::string_view command,
                                                  std::string_view program = {});

}  // namespace kov::framework::access
