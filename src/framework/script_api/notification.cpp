// Notifications: the permission is never granted, and showing one is
// refused before a call gets here.

#include "framework/script_api/script_api.h"

namespace kov::framework::script_api {

void notification_module(Invoke call) {
  const auto& command = call.command();
  if (command == "isPermissionGranted") call.resolve(false);
  else if (command == "requestPermission") call.resolve("denied");
  else call.reject(unsupported("Notification", command));
}

}  // namespace kov::framework::script_api
