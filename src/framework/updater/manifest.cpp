#include "framework/updater/manifest.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "framework/url/url.h"

#include "framework/updater/rfc3339.h"
#include "framework/updater/update_error.h"

namespace kov::updater {
namespace {

using nlohmann::json;

[[noreturn]] void json_error(const std::string& message) { throw UpdateError("JSON error: " + message); }

const char* type_name(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::discarded:
      return "nothing";
    default:
      return "a number";
  }
}

[[noreturn]] void wrong_type(const std::string& field, const char* expected, const json& found) {
  json_error("invalid type for `" + field + "`: expected " + expected + ", found " + type_name(found));
}

// The value under `key`, or nullptr when the key is absent.
const json* member(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Optional text: null counts as absent.
std::optional<std::string> optional_text(const json& object, const char* key, const std::string& field) {
  const json* value = member(object, key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) wrong_type(field, "a string", *value);
  return value->get<std::string>();
}

std::string required_text(const json& object, const char* key, const std::string& field) {
  const json* value = member(object, key);
  if (value == nullptr) json_error("missing field `" + field + "`");
  if (!value->is_string()) wrong_type(field, "a string", *value);
  return value->get<std::string>();
}

bool optional_flag(const json& object, const char* key, const std::string& field) {
  const json* value = member(object, key);
  if (value == nullptr) return false;
  if (!value->is_boolean()) wrong_type(field, "true or false", *value);
  return value->get<bool>();
}

// Package addresses must be absolute URLs.
void check_absolute_url(const std::string& url, const std::string& field) {
  if (const auto parsed = framework::url::Url::parse(url); !parsed) {
    json_error("invalid value for `" + field + "`: " + std::string(framework::url::name(parsed.error())));
  }
}

std::optional<std::string> optional_url(const json& object, const char* key, const std::string& field) {
  auto url = optional_text(object, key, field);
  if (url) check_absolute_url(*url, field);
  return url;
}

PackageEntry read_platform_entry(const json& entry, const std::string& path) {
  if (!entry.is_object()) wrong_type(path, "an object", entry);
  PackageEntry package;
  package.url = required_text(entry, "url", path + ".url");
  check_absolute_url(package.url, path + ".url");
  package.signature = required_text(entry, "signature", path + ".signature");
  package.with_elevated_task = optional_flag(entry, "with_elevated_task", path + ".with_elevated_task");
  return package;
}

Version read_version(const json& document) {
  const char* key = document.contains("version") ? "version" : "name";
  std::string text = required_text(document, key, "version");
  const auto first_kept = text.find_first_not_of('v');
  auto version =
      parse_version(first_kept == std::string::npos ? std::string_view() : std::string_view(text).substr(first_kept));
  if (!version) json_error(version.error().text);
  return std::move(version).value();
}

Manifest read_manifest(const json& document) {
  if (!document.is_object()) wrong_type("manifest", "an object", document);
  Manifest manifest;
  manifest.version = read_version(document);
  manifest.notes = optional_text(document, "notes", "notes");
  manifest.pub_date = optional_text(document, "pub_date", "pub_date");
  if (manifest.pub_date) {
    if (auto checked = check_rfc3339(*manifest.pub_date); !checked)
      json_error("invalid value for `pub_date`: " + checked.error().text);
  }
  // The single-platform keys are read in both forms; the per-platform form wins.
  const auto url = optional_url(document, "url", "url");
  const auto signature = optional_text(document, "signature", "signature");
  const bool with_elevated_task = optional_flag(document, "with_elevated_task", "with_elevated_task");

  const json* platforms = member(document, "platforms");
  if (platforms != nullptr && !platforms->is_null()) {
    if (!platforms->is_object()) wrong_type("platforms", "an object", *platforms);
    PlatformEntries entries;
    for (const auto& [key, entry] : platforms->items()) {
      entries.emplace(key, read_platform_entry(entry, "platforms." + key));
    }
    manifest.packages = std::move(entries);
    return manifest;
  }
  if (!url) json_error("the `url` field was not set on the updater response");
  if (!signature) json_error("the `signature` field was not set on the updater response");
  manifest.packages = PackageEntry{*url, *signature, with_elevated_task};
  return manifest;
}

}  // namespace

Manifest parse_manifest(std::string_view text) {
  // The reader keeps its open arrays and objects on a stack of its own, so the
  // bound is for memory, not for the call stack.
  const json::parser_callback_t refuse_deep = [](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= max_manifest_depth) {
      json_error("the document nests deeper than " + std::to_string(max_manifest_depth) + " levels");
    }
    return true;
  };
  json document;
  try {
    document = json::parse(text, refuse_deep);
  } catch (const json::parse_error& e) {
    throw NotJson(e.what());
  } catch (const json::out_of_range& e) {  // a number beyond a double ("1e999")
    throw NotJson(e.what());
  }
  return read_manifest(document);
}

const PackageEntry& select_package(const Manifest& manifest, std::string_view platform) {
  if (const auto* single = std::get_if<PackageEntry>(&manifest.packages)) return *single;
  const auto& entries = std::get<PlatformEntries>(manifest.packages);
  const auto it = entries.find(platform);
  if (it == entries.end()) {
    throw UpdateError("the platform `" + std::string(platform) + "` was not found on the response `platforms` object");
  }
  return it->second;
}

}  // namespace kov::updater
