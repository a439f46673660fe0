#include <gtest/gtest.h>

#include "framework/core/app_core.h"
#include "framework/core/invoke_json.h"

namespace kov::framework {
namespace {

Invoke call_with(const char* command, nlohmann::json args) {
  return make_invoke(Window(std::make_shared<WindowCore>()), command, std::move(args), 1, 2, nullptr);
}

TEST(StringArg, ReadsAStringUnchangedAlsoWhenEmpty) {
  for (const char* text : {"admin_window", "", "管理后台 \"x\""}) {
    auto arg = string_arg(call_with("open_window", {{"label", text}, {"unused", 5}}), "label");
    ASSERT_TRUE(arg);
    EXPECT_EQ(*arg, text);
  }
}

TEST(StringArg, MissingKey) {
  auto arg = string_arg(call_with("open_window", {{"label", "a"}, {"url", "b"}}), "title");
  ASSERT_FALSE(arg);
  EXPECT_EQ(arg.error().kind, ErrorKind::InvalidArgs);
  EXPECT_EQ(arg.error().text,
            "invalid args `title` for command `open_window`: command open_window missing required key title");
}

TEST(StringArg, WrongTypesAreDescribed) {
  struct Case {
    nlohmann::json value;
    const char* found;
  };
  const Case cases[] = {
      {nullptr, "null"},
      {true, "boolean `true`"},
      {false, "boolean `false`"},
      {5, "integer `5`"},
      {-42, "integer `-42`"},
      {nlohmann::json::parse("18446744073709551615"), "integer `18446744073709551615`"},
      {nlohmann::json::parse("-9223372036854775808"), "integer `-9223372036854775808`"},
      {nlohmann::json::parse("1.5"), "floating point `1.5`"},
      {nlohmann::json::parse("0.1"), "floating point `0.1`"},
      {nlohmann::json::parse("1e2"), "floating point `100`"},
      {nlohmann::json::parse("18446744073709551616"), "floating point `18446744073709551616`"},
      {nlohmann::json::parse("1e300"), "floating point `1e300`"},
      {nlohmann::json::parse("-1e300"), "floating point `-1e300`"},
      {nlohmann::json::parse("1e-7"), "floating point `1e-7`"},
      {nlohmann::json::parse("1.25e21"), "floating point `1.25e21`"},
      {nlohmann::json::parse("3e9"), "floating point `3e9`"},
      {nlohmann::json::parse("1000.0"), "floating point `1000`"},
      {nlohmann::json::parse("5e-324"), "floating point `5e-324`"},
      {nlohmann::json::array({"a"}), "sequence"},
      {nlohmann::json::object(), "map"},
  };
  for (const auto& c : cases) {
    auto arg = string_arg(call_with("open_default_brower", {{"url", c.value}}), "url");
    ASSERT_FALSE(arg);
    EXPECT_EQ(arg.error().text, std::string("invalid args `url` for command `open_default_brower`: invalid type: ") +
                                    c.found + ", expected a string")
        << c.value.dump();
  }
}

}  // namespace
}  // namespace kov::framework
