/*
 * Turns the text of an update manifest into a Manifest and picks a platform's package from it. The
 * text is first read by a streaming precheck that bounds nesting and reports syntax errors, then
 * built as a JSON document, then checked field by field, with each failure naming the field's
 * path. Packages come either as one top-level url and signature or as a per-platform map, and the
 * map wins. select_package serves the single entry to any platform, or looks the platform up in
 * the map.
 */
#include "framework/updater/manifest.h"

#include <nlohmann/json.hpp>

#include "framework/url/url.h"

#include "framework/updater/rfc3339.h"

namespace kov::updater {
namespace {

using nlohmann::json;

// Used in error messages. Integer, unsigned and floating-point values all fall to the default.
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

// Example message: "invalid type for `platforms.linux.url`: expected a string, found null".
Failure<UpdateError> wrong_type(const std::string& field, const char* expected, const json& found) {
  return fail(
      errors::bad_manifest("invalid type for `" + field + "`: expected " + expected + ", found " + type_name(found)));
}

// Reads the text through without building anything, to the reader's first
// error or the first opening nested deeper than the bound, whichever comes
// first. The reader answers its errors here instead of throwing them, and
// keeps its open arrays and objects on a stack of its own: the bound is for
// the memory of the document built afterwards, not for the call stack.
class Precheck final : public json::json_sax_t {
 public:
  // Set by parse_error or by open just before either returns false, so it holds a value whenever
  // sax_parse reports failure.
  std::optional<UpdateError> failure;

  // Scalars and keys need no check here; only nesting is bounded.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool key(string_t&) override { return true; }
  bool start_object(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  // Also a number beyond a double ("1e999"), with the reader's own message.
  bool parse_error(std::size_t, const std::string&, const json::exception& error) override {
    failure = errors::not_json(error.what());
    return false;
  }

 private:
  // The bound is checked before the new level is counted. With a bound of 2, [[1]] passes and
  // [[[1]]] fails at its third opening.
  bool open() {
    if (depth_ >= max_manifest_depth) {
      failure =
          errors::bad_manifest("the document nests deeper than " + std::to_string(max_manifest_depth) + " levels");
      return false;
    }
    ++depth_;
    return true;
  }
  bool close() {
    // The reader calls this only for a container it opened, so the count does not go below zero.
    --depth_;
    return true;
  }

  int depth_ = 0;
};

Result<json, UpdateError> read_json(std::string_view text) {
  Precheck precheck;
  // The whole text is read twice: once to check it, once to build it.
  if (!json::sax_parse(text, &precheck)) return fail(std::move(*precheck.failure));
  // Known to be a JSON document within the bound: the reader fails no more.
  return json::parse(text, nullptr, /*allow_exceptions=*/false);
}

// The value under `key`, or nullptr when the key is absent.
const json* member(const json& object, const char* key) {
  const auto it = object.find(key);
  // Callers test is_object first; nlohmann's find on a non-object also yields end.
  return it == object.end() ? nullptr : &*it;
}

// Optional text: null counts as absent.
Result<std::optional<std::string>, UpdateError> optional_text(const json& object, const char* key,
                                                              const std::string& field) {
  const json* value = member(object, key);
  // Here null counts as absent, unlike in required_text, where it is reported as the wrong type.
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return wrong_type(field, "a string", *value);
  return std::optional(value->get<std::string>());
}

Result<std::string, UpdateError> required_text(const json& object, const char* key, const std::string& field) {
  const json* value = member(object, key);
  if (value == nullptr) return fail(errors::bad_manifest("missing field `" + field + "`"));
  if (!value->is_string()) return wrong_type(field, "a string", *value);
  return value->get<std::string>();
}

Result<bool, UpdateError> optional_flag(const json& object, const char* key, const std::string& field) {
  const json* value = member(object, key);
  // Absent means false, but null is a type error: "expected true or false, found null".
  if (value == nullptr) return false;
  if (!value->is_boolean()) return wrong_type(field, "true or false", *value);
  return value->get<bool>();
}

// Package addresses must be absolute URLs.
Result<void, UpdateError> check_absolute_url(const std::string& url, const std::string& field) {
  if (const auto parsed = framework::url::Url::parse(url); !parsed) {
    return fail(errors::bad_manifest("invalid value for `" + field + "`: " + parsed.error().text));
  }
  return {};
}

Result<std::optional<std::string>, UpdateError> optional_url(const json& object, const char* key,
                                                             const std::string& field) {
  auto url = KOV_TRY(optional_text(object, key, field));
  // An absent or null url skips the check.
  if (url) KOV_TRY(check_absolute_url(*url, field));
  return url;
}

Result<PackageEntry, UpdateError> read_platform_entry(const json& entry, const std::string& path) {
  if (!entry.is_object()) return wrong_type(path, "an object", entry);
  PackageEntry package;
  package.url = KOV_TRY(required_text(entry, "url", path + ".url"));
  // A per-platform url is required and checked, and its field path reads like platforms.<key>.url.
  KOV_TRY(check_absolute_url(package.url, path + ".url"));
  package.signature = KOV_TRY(required_text(entry, "signature", path + ".signature"));
  package.with_elevated_task = KOV_TRY(optional_flag(entry, "with_elevated_task", path + ".with_elevated_task"));
  return package;
}

Result<Version, UpdateError> read_version(const json& document) {
  // "version" wins whenever it is present, even as null; a null then fails as the wrong type,
  // without falling back to "name".
  const char* key = document.contains("version") ? "version" : "name";
  const std::string text = KOV_TRY(required_text(document, key, "version"));
  // Every leading 'v' is dropped, so "v1.2.3" and "vv1.2.3" both give "1.2.3". Text made only of
  // v's leaves an empty view for parse_version.
  const auto first_kept = text.find_first_not_of('v');
  auto version =
      parse_version(first_kept == std::string::npos ? std::string_view() : std::string_view(text).substr(first_kept));
  if (!version) return fail(errors::bad_manifest(version.error().text));
  return std::move(version).value();
}

Result<Manifest, UpdateError> read_manifest(const json& document) {
  if (!document.is_object()) return wrong_type("manifest", "an object", document);
  Manifest manifest;
  manifest.version = KOV_TRY(read_version(document));
  manifest.notes = KOV_TRY(optional_text(document, "notes", "notes"));
  manifest.pub_date = KOV_TRY(optional_text(document, "pub_date", "pub_date"));
  // The date is kept as text once it passes the RFC 3339 check.
  if (manifest.pub_date) {
    if (auto checked = check_rfc3339(*manifest.pub_date); !checked)
      return fail(errors::bad_manifest("invalid value for `pub_date`: " + checked.error().text));
  }
  // The single-platform keys are read in both forms; the per-platform form wins.
  const auto url = KOV_TRY(optional_url(document, "url", "url"));
  // These three are read and type-checked even when platforms is present. A malformed top-level
  // value therefore fails the manifest, although the map would be the one used.
  const auto signature = KOV_TRY(optional_text(document, "signature", "signature"));
  const bool with_elevated_task = KOV_TRY(optional_flag(document, "with_elevated_task", "with_elevated_task"));

  const json* platforms = member(document, "platforms");
  // A null platforms value means the single-entry form.
  if (platforms != nullptr && !platforms->is_null()) {
    if (!platforms->is_object()) return wrong_type("platforms", "an object", *platforms);
    PlatformEntries entries;
    // A failure in any entry ends the whole read. An empty object gives an empty map, which
    // select_package then rejects for every platform.
    for (const auto& [key, entry] : platforms->items()) {
      entries.emplace(key, KOV_TRY(read_platform_entry(entry, "platforms." + key)));
    }
    manifest.packages = std::move(entries);
    return manifest;
  }
  // url and signature are needed only in the single-entry form; with_elevated_task defaults to
  // false.
  if (!url) return fail(errors::bad_manifest("the `url` field was not set on the updater response"));
  if (!signature) return fail(errors::bad_manifest("the `signature` field was not set on the updater response"));
  manifest.packages = PackageEntry{*url, *signature, with_elevated_task};
  return manifest;
}

}  // namespace

Result<Manifest, UpdateError> parse_manifest(std::string_view text) {
  const json document = KOV_TRY(read_json(text));
  return read_manifest(document);
}

Result<PackageEntry, UpdateError> select_package(const Manifest& manifest, std::string_view platform) {
  // The single-entry form serves every platform, and the platform name is not looked at.
  if (const auto* single = std::get_if<PackageEntry>(&manifest.packages)) return *single;
  const auto& entries = std::get<PlatformEntries>(manifest.packages);
  const auto it = entries.find(platform);
  // Only an exact key of the map matches.
  if (it == entries.end()) return fail(errors::no_platform_package(platform));
  return it->second;
}

}  // namespace kov::updater
