// This build has no web-view back end, so the application cannot be built:
// report the failure the way a failed application build does.
#include "lib/app/run_app.h"

#include <string>

#include "framework/fatal/fatal.h"
#include "text/diagnostic.h"

namespace kov::shell {

void run_app() {
    const std::string error = text::debug_named_tuple(
        "Runtime",
        {text::debug_named_tuple("CreateWebview", {text::debug_text("no web-view back end in this build")})});
    fatal::fail("error while running tauri application: " + error);
}

}  // namespace kov::shell
