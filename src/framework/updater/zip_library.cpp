#include "framework/updater/zip_library.h"

#include "framework/updater/shared_library.h"

namespace kov::updater {

const ZipLibrary& zip_library() {
  // Thread-safe, and tried again on the next call when it throws.
  static const ZipLibrary zip = [] {
    const SharedLibrary library(KOV_ZIP_SONAME);
    return ZipLibrary{
        KOV_LIBRARY_FUNCTION(library, zip_error_init),
        KOV_LIBRARY_FUNCTION(library, zip_error_fini),
        KOV_LIBRARY_FUNCTION(library, zip_error_strerror),
        KOV_LIBRARY_FUNCTION(library, zip_source_buffer_fragment_create),
        KOV_LIBRARY_FUNCTION(library, zip_source_free),
        KOV_LIBRARY_FUNCTION(library, zip_open_from_source),
        KOV_LIBRARY_FUNCTION(library, zip_discard),
        KOV_LIBRARY_FUNCTION(library, zip_get_error),
        KOV_LIBRARY_FUNCTION(library, zip_get_num_entries),
        KOV_LIBRARY_FUNCTION(library, zip_get_name),
        KOV_LIBRARY_FUNCTION(library, zip_fopen_index),
        KOV_LIBRARY_FUNCTION(library, zip_fread),
        KOV_LIBRARY_FUNCTION(library, zip_file_get_error),
        KOV_LIBRARY_FUNCTION(library, zip_fclose),
    };
  }();
  return zip;
}

}  // namespace kov::updater
