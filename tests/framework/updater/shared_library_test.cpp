// Libraries opened on first use: what a missing one or function says.
#include "framework/updater/shared_library.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/updater/update_error.h"

namespace kov::updater {
namespace {

// A failed open gives the "failed to load <name>: " prefix followed by system text, so only the
// prefix is checked. A missing function reuses the prefix with "it has no <function>".
TEST(SharedLibrary, MissingLibraryOrFunctionIsALibraryError) {
  const auto missing = SharedLibrary::open("libkov-missing.so.0");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, UpdateErrorKind::Library);
  EXPECT_TRUE(missing.error().text.starts_with("failed to load libkov-missing.so.0: ")) << missing.error().text;
  // libc.so.6 is the glibc runtime's file name, so this test assumes a glibc system.
  const auto libc = SharedLibrary::open("libc.so.6");
  ASSERT_TRUE(libc);
  const auto no_function = libc->function<void (*)()>("kov_no_such_function");
  ASSERT_FALSE(no_function);
  EXPECT_EQ(no_function.error(),
            (UpdateError{UpdateErrorKind::Library, "failed to load libc.so.6: it has no kov_no_such_function"}));
  const auto strlen = libc->function<std::size_t (*)(const char*)>("strlen");
  ASSERT_TRUE(strlen);
  // Calling through the typed pointer checks that the resolved address is usable: "four" gives 4.
  EXPECT_EQ((*strlen)("four"), 4u);
}

}  // namespace
}  // namespace kov::updater
