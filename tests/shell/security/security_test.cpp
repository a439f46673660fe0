/*
 * Pins the content security policy and the pattern for links the shell may open, and checks which
 * hosts get remote IPC grants.
 */
#include "shell/security/security.h"

#include <kov/deployment.h>

#include <gtest/gtest.h>

#include "framework/url/url.h"

namespace kov::shell {
namespace {

TEST(Security, PolicyAndPatternAreExact) {
  EXPECT_EQ(CONTENT_SECURITY_POLICY.size(), 198u);
  EXPECT_TRUE(CONTENT_SECURITY_POLICY.starts_with("default-src 'self'; img-src"));
  EXPECT_TRUE(CONTENT_SECURITY_POLICY.ends_with("wss://*;"));
  EXPECT_EQ(SHELL_OPEN_PATTERN.size(), 42u);
  EXPECT_EQ(SHELL_OPEN_PATTERN, "^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+");
}

// The grants come in a fixed order: the chat console's host, then localhost, then the manage
// console's host. Each host is taken by parsing the deployment URL. All three grants cover the
// same two windows, enable the script API, and name no plugins and no scheme.
TEST(Security, GrantsFollowTheDefaultConsoleHosts) {
  const auto host = [](const char* address) { return *framework::url::Url::parse(address)->host(); };
  const auto grants = remote_ipc_grants();
  ASSERT_TRUE(grants);
  ASSERT_EQ(grants->size(), 3u);
  EXPECT_EQ((*grants)[0].domain, host(deployment::chat_url));
  EXPECT_EQ((*grants)[1].domain, "localhost");
  EXPECT_EQ((*grants)[2].domain, host(deployment::manage_url));
  for (const auto& grant : *grants) {
    EXPECT_EQ(grant.windows, (std::vector<std::string>{"admin_window", "chat_window"}));
    EXPECT_TRUE(grant.plugins.empty());
    EXPECT_FALSE(grant.scheme);
    EXPECT_TRUE(grant.enable_script_api);
  }
}

}  // namespace
}  // namespace kov::shell
