// The running system, as the Os module answers for it.

#include "framework/core/invoke_json.h"
#include "framework/script_api/script_api.h"
#include "os/os.h"

namespace kov::framework::script_api {

namespace {

// The system's own answers, or null where it gives none.
template <class T>
nlohmann::json or_null(const std::optional<T>& value) {
  // A present value becomes its JSON form, an absent one JSON null.
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json temp_folder() {
  auto folder = os::temp_dir();
  // No temp folder answers null, but a folder whose path to_text cannot convert answers an empty
  // string instead of null.
  if (!folder) return nullptr;
  return os::to_text(*folder).value_or("");
}

#if defined(__x86_64__) || defined(_M_X64)
// Fixed at compile time from the target's predefined macros; any other target fails the build
// through the #error below.
constexpr const char* architecture = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr const char* architecture = "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
constexpr const char* architecture = "x86";
#else
#error "unknown architecture"
#endif

}  // namespace

void os_module(Invoke call) {
  const auto& command = call.command();
  if (command == "platform") call.resolve_text(os::platform_name());
  else if (command == "version") resolve_value(call, or_null(os::system_release()));
  else if (command == "osType") call.resolve_text(os::system_type());
  else if (command == "arch") call.resolve_text(architecture);
  else if (command == "tempdir") resolve_value(call, temp_folder());
  else if (command == "locale") resolve_value(call, or_null(os::user_locale()));
  else call.reject(unsupported("Os", command));
}

}  // namespace kov::framework::script_api
