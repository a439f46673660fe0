#pragma once

// The command-line options of a start. Every other argument is ignored.

#include <string>
#include <vector>

namespace kov::startup {

// Each text is empty when its option was not given.
struct StartupOptions {
  std::string profile{};
  std::string startup_url{};
  std::string startup_title{};
  bool operator==(const StartupOptions&) const = default;
};

// The first "--profile"/"-p" with an argument after it gives the profile; the
// last "--startup-url" and "--startup-title" with an argument after them give
// the other two. Matches are exact, values are taken unchanged, and a value
// is examined as an option at its own index as well.
StartupOptions scan_options(const std::vector<std::string>& args);

}  // namespace kov::startup
