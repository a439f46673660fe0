#pragma once

// Reading the arguments of a script-API call. Each reader checks the type
// and the bound of one argument; the first failure is kept as the text the
// call is rejected with, and later reads give their fallback.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/core/app.h"
#include "framework/core/invoke_json.h"
#include "framework/core/window_checks.h"

namespace kov::framework::script_api {

class Args {
 public:
  // The call's arguments, or the object found under one of them.
  Args(std::string_view command, const nlohmann::json& args) : command_(command), args_(args) {}
  explicit Args(const Invoke& call) : Args(call.command(), call_args(call)) {}

  bool has(std::string_view key) const;
  // Without a fallback the argument is required.
  std::string text(std::string_view key, std::optional<std::string> fallback = std::nullopt,
                   std::size_t max_bytes = max_window_text_bytes);
  bool flag(std::string_view key, std::optional<bool> fallback = std::nullopt);
  double number(std::string_view key, double low, double high, std::optional<double> fallback = std::nullopt);
  // A whole number within the range.
  long long integer(std::string_view key, long long low, long long high,
                    std::optional<long long> fallback = std::nullopt);
  // A list of up to `max_items` texts; empty when absent.
  std::vector<std::string> texts(std::string_view key, std::size_t max_items);
  // An object argument, to be read with its own Args; null when absent.
  const nlohmann::json* object(std::string_view key);
  // A list of up to `max_items` objects; empty when absent.
  std::vector<const nlohmann::json*> objects(std::string_view key, std::size_t max_items);
  // A list of up to `max_items` bytes (0 to 255).
  std::vector<std::uint8_t> bytes(std::string_view key, std::size_t max_items);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Keeps the failure of a nested reader, or one of the caller's own.
  void fail(std::string_view key, std::string why);
  void take_error(const Args& nested);

 private:
  // The argument, when present and of the type `fits` accepts.
  const nlohmann::json* find(std::string_view key, bool required, bool (*fits)(const nlohmann::json&),
                             std::string_view expected);

  // A list argument of up to `max_items` items.
  const nlohmann::json* list(std::string_view key, bool required, std::size_t max_items, std::string_view expected);

  std::string command_;
  const nlohmann::json& args_;
  std::string error_;
};

}  // namespace kov::framework::script_api
