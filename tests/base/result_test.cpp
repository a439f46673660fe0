/*
 * Tests Result and the KOV_TRY macro. A value converts to true and dereferences. An error made
 * with fail() converts to false and is read through error(). value_or falls back only on an error.
 * Move-only payloads leave through value() and error() called on an rvalue Result, and a default
 * Result<void, E> is a success. KOV_TRY evaluates its operand once, returns the first failure from
 * the enclosing function, skips every later step and converts the error into the caller's error
 * type.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kov {
namespace {

// Kind has a single enumerator, so tests that compare errors tell them apart by their text.
enum class Kind { Refused };
using TestError = Error<Kind>;

// A value and an error of the same type stay apart: only fail() makes an
// error.
TEST(Result, AValueAndAnErrorOfOneTypeStayApart) {
  const Result<std::string, std::string> value = std::string("text");
  // Both results hold the same string. Only the fail() wrapper makes the second one an error, so a
  // plain string on the error side must still build the value alternative.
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
  // value() is called on std::move(held) so the unique_ptr can leave the Result; a unique_ptr
  // cannot be copied out.
  const auto owned = std::move(held).value();
  ASSERT_TRUE(owned);
  EXPECT_EQ(*owned, 5);

  Result<std::unique_ptr<int>, TestError> refused = fail(TestError{Kind::Refused, "no"});
  ASSERT_FALSE(refused);
  const TestError error = std::move(refused).error();
  EXPECT_EQ(error, (TestError{Kind::Refused, "no"}));
}

TEST(Result, VoidIsASuccessUntilAFailure) {
  // A default-constructed void result carries no error and counts as a success.
  const Result<void, TestError> done;
  EXPECT_TRUE(done);
  const Result<void, TestError> refused = fail(TestError{Kind::Refused, "why"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, Kind::Refused);
  EXPECT_EQ(refused.error().text, "why");
}

// Steps for KOV_TRY: each records that it ran, then succeeds or fails.
struct Steps {
  std::vector<std::string> ran;

  // Records the name before deciding, so a failing step still appears in ran. The error's text is
  // the step's name, which lets the cases below check which step failed.
  Result<void, TestError> step(const char* name, bool ok) {
    ran.emplace_back(name);
    if (!ok) return fail(TestError{Kind::Refused, name});
    return {};
  }
  Result<std::unique_ptr<int>, TestError> make(int value, bool ok) {
    ran.emplace_back("make");
    if (!ok) return fail(TestError{Kind::Refused, "make"});
    return std::make_unique<int>(value);
  }
};

TEST(Result, TryPassesTheFirstFailureUpAndRunsNothingAfterIt) {
  // Three steps run in order. When all succeed, the made value 7 is doubled to 14. Each case below
  // lists which names reached ran for a given failure point.
  const auto run = [](Steps& steps, bool first_ok, bool second_ok) -> Result<int, TestError> {
    KOV_TRY(steps.step("first", first_ok));
    // Used as an expression, KOV_TRY yields the unwrapped unique_ptr on success.
    const auto owned = KOV_TRY(steps.make(7, second_ok));
    KOV_TRY(steps.step("last", true));
    return *owned * 2;
  };
  struct Case {
    bool first_ok, second_ok;
    std::vector<std::string> ran;
    std::string error;  // empty: the value 14
  } cases[] = {
      {true, true, {"first", "make", "last"}, ""},
      {false, true, {"first"}, "first"},
      {true, false, {"first", "make"}, "make"},
  };
  for (const auto& c : cases) {
    Steps steps;
    const auto result = run(steps, c.first_ok, c.second_ok);
    // Streaming c.error names the failing case, since the cases have no other label.
    EXPECT_EQ(steps.ran, c.ran) << c.error;
    if (c.error.empty()) {
      ASSERT_TRUE(result);
      EXPECT_EQ(*result, 14);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), (TestError{Kind::Refused, c.error}));
    }
  }
}

// The tried expression is evaluated once, and its value moves out of it.
TEST(Result, TryEvaluatesOnceAndMovesTheValue) {
  int calls = 0;
  const auto once = [&]() -> Result<std::unique_ptr<std::string>, TestError> {
    ++calls;
    return std::make_unique<std::string>("moved");
  };
  // KOV_TRY(once()) yields the unique_ptr, which is dereferenced to build the returned string.
  // calls staying at 1 shows that the macro did not evaluate once() a second time.
  const auto run = [&]() -> Result<std::string, TestError> { return *KOV_TRY(once()); };
  const auto result = run();
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, "moved");
  EXPECT_EQ(calls, 1);
}

// A layer may pass a lower layer's error up as its own when its error type
// can be made from it.
TEST(Result, TryConvertsTheErrorToTheCallersType) {
  enum class Outer { Wrapped };
  struct OuterError {
    // This implicit constructor is what lets KOV_TRY return an inner TestError as an OuterError.
    // For example, the text "inner" becomes "outer: inner".
    OuterError(const TestError& inner) : kind(Outer::Wrapped), text("outer: " + inner.text) {}
    Outer kind;
    std::string text;
  };
  const auto inner = []() -> Result<int, TestError> { return fail(TestError{Kind::Refused, "inner"}); };
  const auto outer = [&]() -> Result<void, OuterError> {
    // inner() yields an int that is discarded; only its failure path is exercised here.
    KOV_TRY(inner());
    return {};
  };
  const auto result = outer();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, Outer::Wrapped);
  EXPECT_EQ(result.error().text, "outer: inner");
}

}  // namespace
}  // namespace kov
