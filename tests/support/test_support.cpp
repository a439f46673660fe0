/*
 * Gives tests real file-system and environment fixtures. Relative paths written as "a/b" become
 * the platform's form, TempDir makes a separate folder for each object and deletes it afterwards,
 * and ScopedEnv restores a variable when it ends. The file helpers create missing parent folders
 * before writing, and build_file and probe_path map build-machine paths so a Windows build running
 * under Wine reaches them through drive Z:.
 */
#include "test_support.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace kov::test {

namespace fs = std::filesystem;

os::OsString native_path(std::string_view relative) {
  os::OsString path = os::from_text(relative);
#ifdef _WIN32
  for (auto& c : path)
    if (c == L'/') c = L'\\';
#endif
  return path;
}

os::OsString not_unicode(std::string_view text) {
#ifdef _WIN32
  // A lone high surrogate on Windows; on POSIX the byte 0xFF, which never appears in valid UTF-8.
  return os::from_text(text) + L'\xD800';
#else
  return os::from_text(text) + '\xFF';
#endif
}

TempDir::TempDir() {
  // Shared by every TempDir in the process; with the process id, names such as "kov-test-4120-3"
  // differ within one process and between processes running at once.
  static std::atomic<unsigned> serial{0};
  const fs::path dir =
      fs::temp_directory_path() / ("kov-test-" + std::to_string(os::process_id()) + "-" + std::to_string(serial++));
  // Clears a folder of the same name left by an earlier process that had the same id.
  fs::remove_all(dir);
  fs::create_directories(dir);
  path_ = dir.native();
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(fs::path(path_), ignored);
}

os::OsString TempDir::operator/(std::string_view relative) const { return os::join(path_, native_path(relative)); }

void set_or_remove_env(const std::string& name, const std::optional<os::OsString>& value) {
#ifdef _WIN32
  const auto wname = os::from_text(name);
  // A null value removes the variable.
  SetEnvironmentVariableW(wname.c_str(), value ? value->c_str() : nullptr);
#else
  if (value) ::setenv(name.c_str(), value->c_str(), 1);
  else ::unsetenv(name.c_str());
#endif
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<os::OsString>& value)
    : name_(std::move(name)), old_(os::env(name_)) {
  set_or_remove_env(name_, value);
}

ScopedEnv::~ScopedEnv() { set_or_remove_env(name_, old_); }

void make_dir(const os::OsString& path) { fs::create_directories(fs::path(path)); }

void make_file(const os::OsString& path, std::string_view bytes) {
  const fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so failing to open or to write both throw.
  if (!out) throw std::runtime_error("cannot write test file");
}

std::string read_file(const os::OsString& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<os::OsString> list_dir(const os::OsString& path) {
  std::vector<os::OsString> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path))) names.push_back(entry.path().filename().native());
  return names;
}

void copy_file(const os::OsString& from, const os::OsString& to) {
  const fs::path target(to);
  if (target.has_parent_path()) fs::create_directories(target.parent_path());
  fs::copy_file(fs::path(from), target, fs::copy_options::overwrite_existing);
}

os::OsString build_file(std::string_view unix_path) {
#ifdef _WIN32
  if (unix_path.starts_with('/')) return L"Z:" + native_path(unix_path);
#endif
  return os::from_text(unix_path);
}

os::OsString probe_path() { return build_file(KOV_TEST_PROBE); }

}  // namespace kov::test
