/*
 * Drives one start from the arguments to the shell, filling the shell's startup record along the
 * way.
 */
#include "startup/startup.h"

#include "shell/app/run_app.h"
#include "startup/options.h"
#include "startup/preflight.h"
#include "startup/profile.h"
#include "startup/report.h"
#include "startup/webview_env.h"

namespace kov::startup {

void run(const std::vector<std::string>& args) {
  StartupOptions options = scan_options(args);

  // Held until this function returns, or until the process ends inside the
  // shell; a secondary instance holds nothing.
  os::File primary_lock;
  // Only a start without --profile takes part in the lock. A start with an explicit profile never
  // contends for primary.lock and holds nothing.
  if (options.profile.empty()) {
    ProfileChoice choice = choose_profile();
    options.profile = std::move(choice.profile);
    primary_lock = std::move(choice.lock);
  }
  shell::StartupRecord record;
  // With no profile chosen, or with no application-data folder, the folder falls back to what the
  // parent process handed down.
  if (!options.profile.empty()) record.profile_folder = hand_over_profile(options.profile);
  if (!record.profile_folder) record.profile_folder = inherited_profile_folder();

  // This runs before the report so that the report shows the variables as this start sets them.
  set_browser_arguments();
  search_bundled_runtime();

  const ReportValues values = gather_report_values();
  // The report is written before the checks, so it exists even when a check fails and its error
  // box appears.
  write_report(compose_report(values, os::is_win7()));

  if (!preflight_checks_pass()) return;
  // The page options are handed over only after the checks pass, so a failed start leaves those
  // variables unset.
  auto page = hand_over_startup(options);
  record.startup_url = std::move(page.url);
  record.startup_title = std::move(page.title);
  shell::run_app(std::move(record));
}

}  // namespace kov::startup
