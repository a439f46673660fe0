#include "framework/updater/package_archive.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "framework/updater/update_error.h"
#include "framework/updater/zip_library.h"
#include "os/os.h"
#include "text/os_error.h"
#include "text/utf.h"

namespace kov::updater {
namespace {

namespace fs = std::filesystem;

// An OS error as users read it, between grave accents.
[[noreturn]] void folder_error(int code) {
  throw UpdateError("`" + text::plain_error(os::error_from_code(code)) + "`");
}

[[noreturn]] void unpack_error(const std::string& detail) {
  throw UpdateError("failed to unpack the update package: " + detail);
}

// The library, opened with the first package.
const ZipLibrary& zip() {
  try {
    return zip_library();
  } catch (const UpdateError& e) {
    unpack_error(e.what());
  }
}

struct ZipCloser {
  void operator()(zip_t* archive) const { zip().discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip().fclose(file); }
};

std::string zip_message(zip_error_t* error) { return zip().error_strerror(error); }

void write_entry(zip_t* archive, zip_uint64_t index, const fs::path& target) {
  const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip().fopen_index(archive, index, 0));
  if (!file) unpack_error(zip_message(zip().get_error(archive)));
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) unpack_error("cannot write '" + target.string() + "'");
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const zip_int64_t n = zip().fread(file.get(), buffer.data(), buffer.size());
    if (n < 0) unpack_error(zip_message(zip().file_get_error(file.get())));
    if (n == 0) break;
    out.write(buffer.data(), n);
  }
  if (!out.flush()) unpack_error("cannot write '" + target.string() + "'");
}

// Why an entry name would not stay inside the unpacking folder, or nothing
// when it would.
std::optional<std::string> refused_entry_name(std::string_view name) {
  // Either separator counts, as it would on Windows.
  if (name.empty()) return "an entry has an empty name";
  const std::string quoted = "the entry '" + std::string(name) + "'";
  if (name.front() == '/' || name.front() == '\\') return quoted + " has an absolute name";
  if (name.size() >= 2 && name[1] == ':') return quoted + " names a drive";
  std::size_t start = 0;
  for (;;) {
    const auto end = name.find_first_of("/\\", start);
    if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..") {
      return quoted + " has a '..' component";
    }
    if (end == std::string_view::npos) return std::nullopt;
    start = end + 1;
  }
}

}  // namespace

fs::path make_unique_folder(const fs::path& parent) {
  // A relative folder would lie wherever the process happens to run.
  if (!parent.is_absolute()) folder_error(EINVAL);
  std::string pattern = (parent / ".tmpXXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) folder_error(errno);
  return pattern;
}

void unpack_zip(std::span<const std::span<const unsigned char>> pieces, const fs::path& folder) {
  std::vector<zip_buffer_fragment_t> fragments;
  for (const auto& piece : pieces) {
    // Read only: the archive is opened with ZIP_RDONLY.
    fragments.push_back({const_cast<zip_uint8_t*>(piece.data()), piece.size()});
  }
  zip_error_t error;
  zip().error_init(&error);
  zip_source_t* source = zip().source_buffer_fragment_create(fragments.data(), fragments.size(), 0, &error);
  if (source == nullptr) unpack_error(zip_message(&error));
  const std::unique_ptr<zip_t, ZipCloser> archive(zip().open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    zip().source_free(source);
    const std::string message = zip_message(&error);
    zip().error_fini(&error);
    unpack_error(message);
  }
  zip().error_fini(&error);

  const zip_int64_t count = zip().get_num_entries(archive.get(), 0);
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip().get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (raw == nullptr) unpack_error(zip_message(zip().get_error(archive.get())));
    const std::string name = raw;
    if (!text::is_valid_utf8(name)) unpack_error("an entry name is not valid UTF-8");
    if (const auto refusal = refused_entry_name(name)) unpack_error(*refusal);
    names.push_back(name);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const fs::path target = folder / fs::path(names[i]);
    std::error_code ec;
    if (names[i].back() == '/' || names[i].back() == '\\') {
      fs::create_directories(target, ec);
      if (ec) unpack_error("cannot create '" + target.string() + "': " + ec.message());
      continue;
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec) unpack_error("cannot create '" + target.parent_path().string() + "': " + ec.message());
    write_entry(archive.get(), i, target);
  }
}

std::optional<Installer> find_installer(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (path.extension() == ".exe") return Installer{Installer::Kind::exe, path.string()};
    if (path.extension() == ".msi") return Installer{Installer::Kind::msi, path.string()};
  }
  if (ec) folder_error(ec.value());
  return std::nullopt;
}

}  // namespace kov::updater
