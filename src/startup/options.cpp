/*
 * Scans the argument list for the three start-up options by exact match.
 */
#include "startup/options.h"

namespace kov::startup {

StartupOptions scan_options(const std::vector<std::string>& args) {
  StartupOptions options;
  // Stops one short of the end, so an option in last place, having no value, is skipped.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--profile" || args[i] == "-p") {
      options.profile = args[i + 1];
      break;
    }
  }
  // There is no break here, so a later occurrence overwrites an earlier one.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--startup-url") options.startup_url = args[i + 1];
    if (args[i] == "--startup-title") options.startup_title = args[i + 1];
  }
  return options;
}

}  // namespace kov::startup
