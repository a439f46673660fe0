// Libraries opened on first use: what a missing one or function says.
#include "framework/updater/shared_library.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/updater/update_error.h"

namespace kov::updater {
namespace {

std::string error_of(const std::function<void()>& load) {
  try {
    load();
  } catch (const UpdateError& e) {
    return e.what();
  }
  return "no error";
}

TEST(SharedLibrary, MissingLibraryOrFunctionIsAnUpdateError) {
  EXPECT_TRUE(
      error_of([] { SharedLibrary("libkov-missing.so.0"); }).starts_with("failed to load libkov-missing.so.0: "));
  const SharedLibrary libc("libc.so.6");
  EXPECT_EQ(error_of([&] { libc.function<void (*)()>("kov_no_such_function"); }),
            "failed to load libc.so.6: it has no kov_no_such_function");
  EXPECT_EQ(libc.function<std::size_t (*)(const char*)>("strlen")("four"), 4u);
}

}  // namespace
}  // namespace kov::updater
