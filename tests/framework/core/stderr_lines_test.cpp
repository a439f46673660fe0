// Lines the core writes on standard error about what a page sent: text from
// the page keeps to its line, whatever control characters it holds.

#include <gtest/gtest.h>

#include "framework/bridge/bounds.h"
#include "recording_backend.h"

namespace kov::framework {
namespace {

TEST(StderrLines, AnEventNameFromAPageIsWrittenEscaped) {
  test::RecordingApp app("unused");
  const std::string oversized = '"' + std::string(bounds::delivery_bytes, 'x') + '"';
  ::testing::internal::CaptureStderr();
  app.app().emit("update\n\x1b[2Jforged line\r", oversized);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "page event `update\\u{a}\\u{1b}[2Jforged line\\u{d}` not sent to the pages: larger than 4194304 bytes\n");
}

}  // namespace
}  // namespace kov::framework
