/*
 * Reads the arguments of one script command from a JSON object as typed values with limits. Every
 * reader goes through find, which treats a missing key and a null alike, fails only when the
 * argument is required, and checks its JSON type. An argument is required exactly when no fallback
 * is given. Failures name the command and the key, and say what was expected or which limit was
 * passed.
 */
#include "framework/script_api/args.h"

#include <cmath>

#include "framework/core/error.h"

namespace kov::framework::script_api {

bool Args::has(std::string_view key) const {
  // Arguments that are not an object have no keys at all.
  return args_.is_object() && args_.contains(key) && !args_[std::string(key)].is_null();
}

Error Args::invalid(std::string_view key, std::string_view why) const { return invalid_args_error(command_, key, why); }

Result<const nlohmann::json*, Error> Args::find(std::string_view key, bool required,
                                                bool (*fits)(const nlohmann::json&), std::string_view expected) const {
  // An absent argument and a null one are alike: pages write either.
  if (!has(key)) {
    if (required) return fail(missing_arg_error(command_, key));
    return nullptr;
  }
  const auto& value = args_[std::string(key)];
  if (!fits(value)) return fail(unexpected_arg_error(command_, key, value, expected));
  return &value;
}

Result<std::string, Error> Args::text(std::string_view key, std::optional<std::string> fallback,
                                      std::size_t max_bytes) const {
  // Passing !fallback makes the argument required when there is no fallback, so when the value is
  // absent a fallback always exists to return.
  auto* value = KOV_TRY(find(
      key, !fallback, [](const nlohmann::json& v) { return v.is_string(); }, "a string"));
  if (!value) return fallback.value_or("");
  const auto& text = value->get_ref<const std::string&>();
  // The limit counts bytes, not characters.
  if (text.size() > max_bytes) {
    return fail(invalid(key, "a text of " + std::to_string(text.size()) + " bytes is longer than the limit of " +
                                 std::to_string(max_bytes) + " bytes"));
  }
  return text;
}

Result<bool, Error> Args::flag(std::string_view key, std::optional<bool> fallback) const {
  auto* value = KOV_TRY(find(
      key, !fallback, [](const nlohmann::json& v) { return v.is_boolean(); }, "a boolean"));
  return value ? value->get<bool>() : fallback.value_or(false);
}

Result<double, Error> Args::number(std::string_view key, double low, double high,
                                   std::optional<double> fallback) const {
  auto* value = KOV_TRY(find(
      key, !fallback, [](const nlohmann::json& v) { return v.is_number(); }, "f64"));
  if (!value) return fallback.value_or(low);
  double number = value->get<double>();
  // NaN fails every comparison, so without the finiteness test it would pass the range check;
  // infinities are refused the same way.
  if (!std::isfinite(number) || number < low || number > high)
    return fail(invalid(key, number_text(number) + " is not within " + number_text(low) + " to " + number_text(high)));
  return number;
}

Result<long long, Error> Args::integer(std::string_view key, long long low, long long high,
                                       std::optional<long long> fallback) const {
  auto* value = KOV_TRY(find(
      key, !fallback, [](const nlohmann::json& v) { return v.is_number(); }, "i32"));
  if (!value) return fallback.value_or(low);
  // Any JSON number is read as a double and must equal its floor: 7.0 gives 7, while 2.5 is
  // refused because its floor is 2.
  double number = value->get<double>();
  if (!std::isfinite(number) || number != std::floor(number) || number < static_cast<double>(low) ||
      number > static_cast<double>(high)) {
    return fail(invalid(key, number_text(number) + " is not a whole number within " + std::to_string(low) + " to " +
                                 std::to_string(high)));
  }
  return static_cast<long long>(number);
}

Result<const nlohmann::json*, Error> Args::list(std::string_view key, bool required, std::size_t max_items,
                                                std::string_view expected) const {
  auto* list = KOV_TRY(find(
      key, required, [](const nlohmann::json& v) { return v.is_array(); }, expected));
  // An absent list passes as null; a present one longer than the limit is refused.
  if (list && list->size() > max_items) {
    return fail(invalid(key, "a sequence of " + std::to_string(list->size()) + " items is longer than the limit of " +
                                 std::to_string(max_items)));
  }
  return list;
}

Result<std::vector<std::string>, Error> Args::texts(std::string_view key, std::size_t max_items) const {
  std::vector<std::string> texts;
  auto* list = KOV_TRY(this->list(key, false, max_items, "a sequence"));
  if (!list) return texts;
  for (const auto& item : *list) {
    // The first item that is not a string, or longer than the window text limit, fails the whole
    // list.
    if (!item.is_string() || item.get_ref<const std::string&>().size() > max_window_text_bytes)
      return fail(
          invalid(key, "an item is not a string of at most " + std::to_string(max_window_text_bytes) + " bytes"));
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

Result<const nlohmann::json*, Error> Args::object(std::string_view key) const {
  return find(
      key, false, [](const nlohmann::json& v) { return v.is_object(); }, "a map");
}

Result<std::vector<const nlohmann::json*>, Error> Args::objects(std::string_view key, std::size_t max_items) const {
  std::vector<const nlohmann::json*> objects;
  auto* list = KOV_TRY(this->list(key, false, max_items, "a sequence"));
  if (!list) return objects;
  for (const auto& item : *list) {
    // The result points at the items inside the argument list rather than copying them.
    if (!item.is_object()) return fail(unexpected_arg_error(command_, key, item, "a map"));
    objects.push_back(&item);
  }
  return objects;
}

Result<std::vector<std::uint8_t>, Error> Args::bytes(std::string_view key, std::size_t max_items) const {
  std::vector<std::uint8_t> bytes;
  // The list is required, so after KOV_TRY it is never null and can be reserved from directly.
  auto* list = KOV_TRY(this->list(key, true, max_items, "a sequence of bytes"));
  bytes.reserve(list->size());
  for (const auto& item : *list) {
    // A large unsigned value reads as a negative one here: refused too.
    const auto byte = item.is_number_integer() ? item.get<std::int64_t>() : -1;
    if (byte < 0 || byte > 255)
      return fail(invalid(key, "an item is not a byte (0 to 255): " + describe_unexpected(item)));
    bytes.push_back(static_cast<std::uint8_t>(byte));
  }
  return bytes;
}

}  // namespace kov::framework::script_api
