#include "shell/current_profile/current_profile.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kov::shell {
namespace {

// One test: the slot is process-wide, and its first use is what is tested.
TEST(CurrentProfile, StartsAsDefaultOnceAndKeepsWhatIsWritten) {
  std::vector<std::string> seen(8);
  {
    std::vector<std::jthread> readers;
    for (auto& s : seen) readers.emplace_back([&s] { s = current_profile(); });
  }
  for (const auto& s : seen) EXPECT_EQ(s, "default");

  const std::string name = "work \"x\" \\ 'y' 工作";
  set_current_profile(name);
  std::string first = current_profile();
  EXPECT_EQ(first, name);
  first.assign("changed");
  EXPECT_EQ(current_profile(), name) << "a read is a copy";
}

}  // namespace
}  // namespace kov::shell
