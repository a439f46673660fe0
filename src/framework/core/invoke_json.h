#pragma once

// The framework's own side of a command call: making one from a page message,
// reading or answering it in JSON, and the Event module's page events; for
// the core, the script API and the bridge. The application's side (app.h)
// sees no JSON type.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/core/app.h"

namespace kov::framework {

// A call of `command` with `args`, an object; answered through `reply` with
// `callback` or `error` as the page's ids. `document` is the nonce of the
// calling document; none for a call that names no document.
Invoke make_invoke(Window window, std::string command, nlohmann::json args, std::uint64_t callback, std::uint64_t error,
                   std::shared_ptr<Reply> reply, std::string document = {});
// The call's arguments as the page sent them: always an object.
const nlohmann::json& call_args(const Invoke& call);
// Settles the call with a value of any JSON type.
void resolve_value(Invoke& call, const nlohmann::json& value);

// The Event module's side of a call. An emit sends `payload` as App::emit
// does, without a JSON text in between. A listen makes page events named
// `event` reach the calling document, and no other, until it has unlistened
// as often as it listened or has been replaced; refused past the document's
// bounds, or when it has already gone.
void emit_from_page(const Invoke& call, std::string_view event, const nlohmann::json& payload);
Result<void, Error> listen_in_caller(const Invoke& call, std::string_view event);
void unlisten_in_caller(const Invoke& call, std::string_view event);

// How an argument of the wrong type is named in the invalid-argument text:
// "null", "boolean `true`", "integer `5`", "floating point `1.5`", ...
std::string describe_unexpected(const nlohmann::json& value);
// The InvalidArgs error of an argument that is not of the `expected` type.
Error unexpected_arg_error(std::string_view command, std::string_view key, const nlohmann::json& value,
                           std::string_view expected);

}  // namespace kov::framework
