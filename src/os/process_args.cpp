/*
 * Holds the checks and the program search that both platforms share. A command is refused when its
 * program, any argument or any environment name or value holds a NUL, and nul_error is the error
 * reported for it. search_folders walks a separator-delimited folder list and returns the first
 * joined path that names a regular file.
 */
#include "os/process_args.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kov::os {

namespace {

template <class S>
bool has_nul(const S& s) {
  // A value-initialized character is the NUL unit for both narrow and wide strings.
  return s.find(typename S::value_type{}) != S::npos;
}

}  // namespace

bool holds_nul(const Command& c) {
  return has_nul(c.program) || std::any_of(c.args.begin(), c.args.end(), has_nul<OsString>) ||
         std::any_of(c.env.begin(), c.env.end(),
                     [](const auto& kv) { return has_nul(kv.first) || has_nul(kv.second); });
}

OsError nul_error() { return OsError::Message{text::OsErrorKind::InvalidInput, std::string(text::nul_byte_message)}; }

std::optional<OsString> search_folders(const OsString& search_path, OsString::value_type separator,
                                       const OsString& file) {
  std::size_t start = 0;
  // Using `<=` lets the last segment run, and empty segments are skipped: "a;;b" tries "a" and
  // "b", and a trailing ';' ends the walk with an empty segment.
  while (start <= search_path.size()) {
    std::size_t end = search_path.find(separator, start);
    if (end == OsString::npos) end = search_path.size();
    if (end > start) {
      OsString candidate = join(search_path.substr(start, end - start), file);
      std::error_code ec;
      // The error_code overload keeps a missing or unreadable folder from throwing; such a folder
      // counts as no match.
      if (std::filesystem::is_regular_file(std::filesystem::path(candidate), ec)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace kov::os
