/*
 * Pins the exact JSON text of the updater's page-event payloads: status before error, a null error
 * when none is given, a null contentLength when no length was announced, and error text that is
 * not UTF-8 replaced so the payload is still JSON.
 */
#include "framework/updater/events.h"

#include <gtest/gtest.h>

namespace kov::updater::events {
namespace {

TEST(UpdaterEvents, StatusComesBeforeError) {
  EXPECT_EQ(status_payload(up_to_date), R"({"status":"UPTODATE","error":null})");
  EXPECT_EQ(status_payload(error, "Could not \"fetch\"\n"), R"({"status":"ERROR","error":"Could not \"fetch\"\n"})");
}

TEST(UpdaterEvents, ProgressCarriesTheAnnouncedLengthOrNull) {
  EXPECT_EQ(progress_payload(16384, 1048576), R"({"chunkLength":16384,"contentLength":1048576})");
  EXPECT_EQ(progress_payload(7, std::nullopt), R"({"chunkLength":7,"contentLength":null})");
}

TEST(UpdaterEvents, ErrorTextsThatAreNotUtf8StillMakeJson) {
  EXPECT_EQ(status_payload(error, "bad \xFF byte"), "{\"status\":\"ERROR\",\"error\":\"bad \xEF\xBF\xBD byte\"}");
}

}  // namespace
}  // namespace kov::updater::events
