// Notifications: the permission is never granted, and showing one is
// refused before a call gets here.

#include "framework/core/invoke_json.h"
#include "framework/script_api/script_api.h"

namespace kov::framework::script_api {

void notification_module(Invoke call) {
  const auto& command = call.command();
  if (command == "isPermissionGranted") resolve_value(call, false);
  else if (command == "requestPermission") call.resolve_text("denied");
  else call.reject(unsupported("Notification", command));
}

}  // namespace kov::framework::script_api
