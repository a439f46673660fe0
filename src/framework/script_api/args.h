#pragma once

// Reading the arguments of a script-API call. Each reader checks the type
// and the bound of one argument and answers its value or the InvalidArgs
// error; a module passes the first failure up, and it is the text the call is
// rejected with.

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
  Result<std::string, Error> text(std::string_view key, std::optional<std::string> fallback = std::nullopt,
                                  std::size_t max_bytes = max_window_text_bytes) const;
  Result<bool, Error> flag(std::string_view key, std::optional<bool> fallback = std::nullopt) const;
  Result<double, Error> number(std::string_view key, double low, double high,
                               std::optional<double> fallback = std::nullopt) const;
  // A whole number within the range.
  Result<long long, Error> integer(std::string_view key, long long low, long long high,
                                   std::optional<long long> fallback = std::nullopt) const;
  // A list of up to `max_items` texts; empty when absent.
  Result<std::vector<std::string>, Error> texts(std::string_view key, std::size_t max_items) const;
  // An object argument, to be read with its own Args; null when absent.
  Result<const nlohmann::json*, Error> object(std::string_view key) const;
  // A list of up to `max_items` objects; empty when absent.
  Result<std::vector<const nlohmann::json*>, Error> objects(std::string_view key, std::size_t max_items) const;
  // A list of up to `max_items` bytes (0 to 255).
  Result<std::vector<std::uint8_t>, Error> bytes(std::string_view key, std::size_t max_items) const;

  // The InvalidArgs error for `key` of this call, for checks of the caller's own.
  Error invalid(std::string_view key, std::string_view why) const;

 private:
  // The argument when present and of the type `fits` accepts; null when
  // absent and not required.
  Result<const nlohmann::json*, Error> find(std::string_view key, bool required, bool (*fits)(const nlohmann::json&),
                                            std::string_view expected) const;
  // A list argument of up to `max_items` items.
  Result<const nlohmann::json*, Error> list(std::string_view key, bool required, std::size_t max_items,
                                            std::string_view expected) const;

  std::string command_;
  const nlohmann::json& args_;
};

}  // namespace kov::framework::script_api
