/*
 * Runs two pre-flight checks in order: the UCRT must be present, and a configured bundled runtime
 * must start and finish a version probe within the bound. The first failure shows its error box,
 * and the start stops there.
 */
#include "startup/preflight.h"

#include "os/os.h"
#include "startup/webview_env.h"

namespace kov::startup {

bool bundled_runtime_launchable() {
  const auto folder = os::env("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
  // Nothing configured means there is nothing to probe, and that counts as a pass.
  if (!folder) return true;
  const auto executable = os::join(*folder, os::from_text(BUNDLED_RUNTIME_EXECUTABLE));
  // A missing executable fails without being run.
  if (!os::has_metadata(executable)) return false;
  // The probe is given WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS as it is currently set, or the empty
  // text when it is unset.
  const os::Command probe{
      .program = executable,
      .args = {os::from_text("--version")},
      .env = {{"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
               os::from_text(os::env_text("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS").value_or(""))}},
  };
  return os::run_captured(probe, VERSION_PROBE_BOUND).has_value();
}

namespace {

bool fail_with(const ErrorBox& box) {
  os::show_error_box(box.title, box.text);
  return false;
}

}  // namespace

bool preflight_checks_pass() {
  // The UCRT is checked first, so a machine missing both sees only the runtime-library box.
  if (!os::ucrt_present()) return fail_with(MISSING_RUNTIME_BOX);
  if (!bundled_runtime_launchable()) return fail_with(WEBVIEW2_START_FAILURE_BOX);
  return true;
}

}  // namespace kov::startup
