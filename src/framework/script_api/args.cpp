#include "framework/script_api/args.h"

#include <cmath>

namespace kov::framework::script_api {

bool Args::has(std::string_view key) const {
  return args_.is_object() && args_.contains(key) && !args_[std::string(key)].is_null();
}

void Args::fail(std::string_view key, std::string why) {
  if (!ok()) return;
  error_ = "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + why;
}

void Args::take_error(const Args& nested) {
  if (ok()) error_ = nested.error_;
}

const nlohmann::json* Args::find(std::string_view key, bool required, bool (*fits)(const nlohmann::json&),
                                 std::string_view expected) {
  if (!ok()) return nullptr;
  // An absent argument and a null one are alike: pages write either.
  if (!has(key)) {
    if (required) fail(key, "command " + command_ + " missing required key " + std::string(key));
    return nullptr;
  }
  const auto& value = args_[std::string(key)];
  if (!fits(value)) {
    fail(key, "invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected));
    return nullptr;
  }
  return &value;
}

std::string Args::text(std::string_view key, std::optional<std::string> fallback, std::size_t max_bytes) {
  auto* value = find(
      key, !fallback, [](const nlohmann::json& v) { return v.is_string(); }, "a string");
  if (!value) return fallback.value_or("");
  const auto& text = value->get_ref<const std::string&>();
  if (text.size() > max_bytes) {
    fail(key, "a text of " + std::to_string(text.size()) + " bytes is longer than the limit of " +
                  std::to_string(max_bytes) + " bytes");
    return fallback.value_or("");
  }
  return text;
}

bool Args::flag(std::string_view key, std::optional<bool> fallback) {
  auto* value = find(
      key, !fallback, [](const nlohmann::json& v) { return v.is_boolean(); }, "a boolean");
  return value ? value->get<bool>() : fallback.value_or(false);
}

double Args::number(std::string_view key, double low, double high, std::optional<double> fallback) {
  auto* value = find(
      key, !fallback, [](const nlohmann::json& v) { return v.is_number(); }, "f64");
  if (!value) return fallback.value_or(low);
  double number = value->get<double>();
  if (!std::isfinite(number) || number < low || number > high) {
    fail(key, number_text(number) + " is not within " + number_text(low) + " to " + number_text(high));
    return fallback.value_or(low);
  }
  return number;
}

long long Args::integer(std::string_view key, long long low, long long high, std::optional<long long> fallback) {
  auto* value = find(
      key, !fallback, [](const nlohmann::json& v) { return v.is_number(); }, "i32");
  if (!value) return fallback.value_or(low);
  double number = value->get<double>();
  if (!std::isfinite(number) || number != std::floor(number) || number < static_cast<double>(low) ||
      number > static_cast<double>(high)) {
    fail(key,
         number_text(number) + " is not a whole number within " + std::to_string(low) + " to " + std::to_string(high));
    return fallback.value_or(low);
  }
  return static_cast<long long>(number);
}

const nlohmann::json* Args::list(std::string_view key, bool required, std::size_t max_items,
                                 std::string_view expected) {
  auto* list = find(
      key, required, [](const nlohmann::json& v) { return v.is_array(); }, expected);
  if (list && list->size() > max_items) {
    fail(key, "a sequence of " + std::to_string(list->size()) + " items is longer than the limit of " +
                  std::to_string(max_items));
    return nullptr;
  }
  return list;
}

std::vector<std::string> Args::texts(std::string_view key, std::size_t max_items) {
  std::vector<std::string> texts;
  auto* list = this->list(key, false, max_items, "a sequence");
  if (!list) return texts;
  for (const auto& item : *list) {
    if (!item.is_string() || item.get_ref<const std::string&>().size() > max_window_text_bytes) {
      fail(key, "an item is not a string of at most " + std::to_string(max_window_text_bytes) + " bytes");
      return {};
    }
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

const nlohmann::json* Args::object(std::string_view key) {
  return find(
      key, false, [](const nlohmann::json& v) { return v.is_object(); }, "a map");
}

std::vector<const nlohmann::json*> Args::objects(std::string_view key, std::size_t max_items) {
  std::vector<const nlohmann::json*> objects;
  auto* list = this->list(key, false, max_items, "a sequence");
  if (!list) return objects;
  for (const auto& item : *list) {
    if (!item.is_object()) {
      fail(key, "invalid type: " + describe_unexpected(item) + ", expected a map");
      return {};
    }
    objects.push_back(&item);
  }
  return objects;
}

std::vector<std::uint8_t> Args::bytes(std::string_view key, std::size_t max_items) {
  std::vector<std::uint8_t> bytes;
  auto* list = this->list(key, true, max_items, "a sequence of bytes");
  if (!list) return bytes;
  bytes.reserve(list->size());
  for (const auto& item : *list) {
    // A large unsigned value reads as a negative one here: refused too.
    const auto byte = item.is_number_integer() ? item.get<std::int64_t>() : -1;
    if (byte < 0 || byte > 255) {
      fail(key, "an item is not a byte (0 to 255): " + describe_unexpected(item));
      return {};
    }
    bytes.push_back(static_cast<std::uint8_t>(byte));
  }
  return bytes;
}

}  // namespace kov::framework::script_api
