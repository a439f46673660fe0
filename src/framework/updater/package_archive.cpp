/*
 * Unpacks a zip package held in memory into a fresh folder and finds its installer. unpack_zip
 * hands the pieces to the zip library as buffer fragments without copying them and opens the
 * archive read-only. It checks every entry name before anything is written, then creates folders
 * and streams each file entry out through write_entry. make_unique_folder makes the destination
 * under an absolute parent, and find_installer then picks the first ".exe" or ".msi" at the top of
 * that folder. ZipCloser and ZipFileCloser tie the library's archive and file handles to
 * unique_ptr, so every early return releases them.
 */
#include "framework/updater/package_archive.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "framework/updater/zip_library.h"
#include "os/os.h"
#include "text/utf.h"

namespace kov::updater {
namespace {

namespace fs = std::filesystem;

// Turns an errno-style code into the temporary-folder error.
Failure<UpdateError> folder_failed(int code) { return fail(errors::temp_folder_failed(os::error_from_code(code))); }

Failure<UpdateError> unpack_failed(std::string_view detail) { return fail(errors::unpack_failed(detail)); }

// The library, opened with the first package; not having it is a failed
// unpacking.
Result<const ZipLibrary*, UpdateError> open_zip() {
  // The library's own error text becomes the unpacking failure.
  auto zip = zip_library();
  if (!zip) return unpack_failed(zip.error().text);
  return *zip;
}

struct ZipCloser {
  const ZipLibrary* zip;
  // Discarding closes the archive without writing anything back.
  void operator()(zip_t* archive) const { zip->discard(archive); }
};
struct ZipFileCloser {
  const ZipLibrary* zip;
  void operator()(zip_file_t* file) const { zip->fclose(file); }
};

Result<void, UpdateError> write_entry(const ZipLibrary& zip, zip_t* archive, zip_uint64_t index,
                                      const fs::path& target) {
  const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip.fopen_index(archive, index, 0), ZipFileCloser{&zip});
  if (!file) return unpack_failed(zip.error_strerror(zip.get_error(archive)));
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return unpack_failed("cannot write '" + target.string() + "'");
  // Copies in 64 KiB chunks; a read of 0 bytes marks the end of the entry.
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const zip_int64_t n = zip.fread(file.get(), buffer.data(), buffer.size());
    if (n < 0) return unpack_failed(zip.error_strerror(zip.file_get_error(file.get())));
    if (n == 0) break;
    out.write(buffer.data(), n);
  }
  // The stream's failure state is sticky, so this check also catches a write that failed in the
  // loop above.
  if (!out.flush()) return unpack_failed("cannot write '" + target.string() + "'");
  return {};
}

// Refuses an entry name that would not stay inside the unpacking folder.
Result<void, UpdateError> check_entry_name(std::string_view name) {
  // Either separator counts, as it would on Windows.
  if (name.empty()) return unpack_failed("an entry has an empty name");
  const std::string quoted = "the entry '" + std::string(name) + "'";
  // Either separator at the start counts as absolute.
  if (name.front() == '/' || name.front() == '\\') return unpack_failed(quoted + " has an absolute name");
  // Any second character ':' is refused, so "C:foo" is refused as well as "C:\foo".
  if (name.size() >= 2 && name[1] == ':') return unpack_failed(quoted + " names a drive");
  // Walks the components split at either separator: "a/../b" is refused at its second component,
  // while "a..b" is a single component and passes, and so do empty components such as the one in
  // "a//b".
  std::size_t start = 0;
  for (;;) {
    const auto end = name.find_first_of("/\\", start);
    // When no separator is left, the length npos takes the rest of the name as the last component.
    if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..") {
      return unpack_failed(quoted + " has a '..' component");
    }
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
}

}  // namespace

Result<fs::path, UpdateError> make_unique_folder(const fs::path& parent) {
  // A relative folder would lie wherever the process happens to run.
  if (!parent.is_absolute()) return folder_failed(EINVAL);
  auto made = os::make_unique_dir(parent.native());
  if (!made) return fail(errors::temp_folder_failed(made.error()));
  return fs::path(*made);
}

Result<void, UpdateError> unpack_zip(std::span<const std::span<const unsigned char>> pieces, const fs::path& folder) {
  std::vector<zip_buffer_fragment_t> fragments;
  for (const auto& piece : pieces) {
    // Read only: the archive is opened with ZIP_RDONLY.
    fragments.push_back({const_cast<zip_uint8_t*>(piece.data()), piece.size()});
  }
  const ZipLibrary& zip = *KOV_TRY(open_zip());
  zip_error_t error;
  zip.error_init(&error);
  // The source refers to `fragments` and to the pieces' memory; `archive` is declared later, so it
  // is destroyed before `fragments`.
  zip_source_t* source = zip.source_buffer_fragment_create(fragments.data(), fragments.size(), 0, &error);
  if (source == nullptr) return unpack_failed(zip.error_strerror(&error));
  const std::unique_ptr<zip_t, ZipCloser> archive(zip.open_from_source(source, ZIP_RDONLY, &error), ZipCloser{&zip});
  if (!archive) {
    // When the open fails, the archive has not taken over the source, so it is freed here.
    zip.source_free(source);
    const std::string message = zip.error_strerror(&error);
    zip.error_fini(&error);
    return unpack_failed(message);
  }
  zip.error_fini(&error);

  const zip_int64_t count = zip.get_num_entries(archive.get(), 0);
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < count; ++i) {
    // ENC_RAW gives the name's bytes as stored; they are checked as UTF-8 here rather than
    // converted by the library.
    const char* raw = zip.get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (raw == nullptr) return unpack_failed(zip.error_strerror(zip.get_error(archive.get())));
    const std::string name = raw;
    if (!text::is_valid_utf8(name)) return unpack_failed("an entry name is not valid UTF-8");
    KOV_TRY(check_entry_name(name));
    names.push_back(name);
  }
  // Nothing is written until every name has passed, and `i` is still the entry's index because
  // `names` holds each entry in archive order.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const fs::path target = folder / fs::path(names[i]);
    std::error_code ec;
    // A trailing separator marks a folder entry; check_entry_name has already ensured the name is
    // not empty, so back() is valid.
    if (names[i].back() == '/' || names[i].back() == '\\') {
      fs::create_directories(target, ec);
      if (ec) return unpack_failed("cannot create '" + target.string() + "': " + ec.message());
      continue;
    }
    // Parent folders are made for every file, since its folder entry may be missing or may come
    // later in the archive.
    fs::create_directories(target.parent_path(), ec);
    if (ec) return unpack_failed("cannot create '" + target.parent_path().string() + "': " + ec.message());
    KOV_TRY(write_entry(zip, archive.get(), i, target));
  }
  return {};
}

Result<std::optional<Installer>, UpdateError> find_installer(const fs::path& folder) {
  std::error_code ec;
  // The error_code form ends the loop on an error instead of throwing; the order is whatever the
  // filesystem lists, and subfolders are not searched.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    // The extension compare is exact, so ".EXE" does not match.
    if (path.extension() == ".exe") return std::optional(Installer{Installer::Kind::exe, path.string()});
    if (path.extension() == ".msi") return std::optional(Installer{Installer::Kind::msi, path.string()});
  }
  // Any listing error is reported only when no installer was found before it.
  if (ec) return folder_failed(ec.value());
  return std::optional<Installer>();
}

}  // namespace kov::updater
