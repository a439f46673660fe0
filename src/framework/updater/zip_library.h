#pragma once

// The libzip functions the package reader calls, opened on the first package
// instead of with the program (libzip brings the TLS library's crypto).

#include <zip.h>

namespace kov::updater {

struct ZipLibrary {
  decltype(&::zip_error_init) error_init;
  decltype(&::zip_error_fini) error_fini;
  decltype(&::zip_error_strerror) error_strerror;
  decltype(&::zip_source_buffer_fragment_create) source_buffer_fragment_create;
  decltype(&::zip_source_free) source_free;
  decltype(&::zip_open_from_source) open_from_source;
  decltype(&::zip_discard) discard;
  decltype(&::zip_get_error) get_error;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_get_name) get_name;
  decltype(&::zip_fopen_index) fopen_index;
  decltype(&::zip_fread) fread;
  decltype(&::zip_file_get_error) file_get_error;
  decltype(&::zip_fclose) fclose;
};

// Opened on the first call; throws UpdateError when it cannot be.
const ZipLibrary& zip_library();

}  // namespace kov::updater
