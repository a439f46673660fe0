#include "main/startup.h"

#include "lib/app/run_app.h"
#include "main/options.h"
#include "main/preflight.h"
#include "main/profile.h"
#include "main/report.h"
#include "main/webview_env.h"

namespace kov::startup {

void run(const std::vector<std::string>& args) {
    StartupOptions options = scan_options(args);

    // Held until this function returns, or until the process ends inside the
    // shell; a secondary instance holds nothing.
    os::File primary_lock;
    if (options.profile.empty()) {
        ProfileChoice choice = choose_profile();
        options.profile = std::move(choice.profile);
        primary_lock = std::move(choice.lock);
    }
    if (!options.profile.empty()) hand_over_profile(options.profile);

    set_browser_arguments();
    search_fixed_runtime();

    const ReportValues values = gather_report_values();
    write_report(compose_report(values, os::is_win7()));

    if (!preflight_checks_pass()) return;
    hand_over_startup(options);
    shell::run_app();
}

}  // namespace kov::startup
