#pragma once

// Real folders, environment variables and helper programs for the tests of
// the OS layer and the start-up.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/os.h"

namespace kov::test {

// A relative path given as text ("a/b") in the platform's own form.
os::OsString native_path(std::string_view relative);

// `text` followed by a unit that makes it invalid Unicode: an unpaired
// surrogate on Windows, a stray byte on POSIX.
os::OsString not_unicode(std::string_view text);

// A fresh folder under the system's temporary folder, removed with its
// contents when the object ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const os::OsString& path() const { return path_; }
  // The path joined with a relative path given as text ("a/b" on every platform).
  os::OsString operator/(std::string_view relative) const;

 private:
  os::OsString path_;
};

// Sets (or, with nothing, removes) an environment variable and puts the old
// state back when the object ends.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<os::OsString>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<os::OsString> old_;
};

void set_or_remove_env(const std::string& name, const std::optional<os::OsString>& value);

// Creates a file (and its missing folders) holding `bytes`.
void make_file(const os::OsString& path, std::string_view bytes = {});
void make_dir(const os::OsString& path);
std::string read_file(const os::OsString& path);
// The names of the folder's entries, in no particular order.
std::vector<os::OsString> list_dir(const os::OsString& path);
// Copies the file, keeping it executable.
void copy_file(const os::OsString& from, const os::OsString& to);

// A file of the build, named by its path on the build machine, as this
// program reaches it (under Wine the Unix root is the drive Z:).
os::OsString build_file(std::string_view unix_path);

// The test probe program, built beside the tests: what it does depends on
// KOV_PROBE_MODE (see probe.cpp).
os::OsString probe_path();

}  // namespace kov::test
