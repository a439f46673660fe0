#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kov {
namespace {

enum class Kind { Refused };
using TestError = Error<Kind>;

// A value and an error of the same type stay apart: only fail() makes an
// error.
TEST(Result, AValueAndAnErrorOfOneTypeStayApart) {
  const Result<std::string, std::string> value = std::string("text");
  const Result<std::string, std::string> error = fail(std::string("text"));
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, "text");
  ASSERT_FALSE(error);
  EXPECT_EQ(error.error(), "text");
  EXPECT_EQ(error.value_or("fallback"), "fallback");
  EXPECT_EQ(value.value_or("fallback"), "text");
}

TEST(Result, MoveOnlyValuesAndErrorsMoveOut) {
  Result<std::unique_ptr<int>, TestError> held = std::make_unique<int>(5);
  ASSERT_TRUE(held);
  const auto owned = std::move(held).value();
  ASSERT_TRUE(owned);
  EXPECT_EQ(*owned, 5);

  Result<std::unique_ptr<int>, TestError> refused = fail(TestError{Kind::Refused, "no"});
  ASSERT_FALSE(refused);
  const TestError error = std::move(refused).error();
  EXPECT_EQ(error, (TestError{Kind::Refused, "no"}));
}

TEST(Result, VoidIsASuccessUntilAFailure) {
  const Result<void, TestError> done;
  EXPECT_TRUE(done);
  const Result<void, TestError> refused = fail(TestError{Kind::Refused, "why"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, Kind::Refused);
  EXPECT_EQ(refused.error().text, "why");
}

}  // namespace
}  // namespace kov
