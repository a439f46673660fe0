/*
 * Loads libzip on demand and resolves the functions the package reader calls into a ZipLibrary
 * table, handed out through open_once.
 */
#include "framework/updater/zip_library.h"

#include "framework/updater/shared_library.h"

namespace kov::updater {

Result<const ZipLibrary*, UpdateError> zip_library() {
  return open_once<ZipLibrary>([]() -> Result<ZipLibrary, UpdateError> {
    const SharedLibrary library = KOV_TRY(SharedLibrary::open(KOV_ZIP_SONAME));
    // The table is filled by position, so this list must keep ZipLibrary's member order;
    // error_init and error_fini share a type, so swapping them would still compile.
    return ZipLibrary{
        KOV_TRY_FUNCTION(library, zip_error_init),      KOV_TRY_FUNCTION(library, zip_error_fini),
        KOV_TRY_FUNCTION(library, zip_error_strerror),  KOV_TRY_FUNCTION(library, zip_source_buffer_fragment_create),
        KOV_TRY_FUNCTION(library, zip_source_free),     KOV_TRY_FUNCTION(library, zip_open_from_source),
        KOV_TRY_FUNCTION(library, zip_discard),         KOV_TRY_FUNCTION(library, zip_get_error),
        KOV_TRY_FUNCTION(library, zip_get_num_entries), KOV_TRY_FUNCTION(library, zip_get_name),
        KOV_TRY_FUNCTION(library, zip_fopen_index),     KOV_TRY_FUNCTION(library, zip_fread),
        KOV_TRY_FUNCTION(library, zip_file_get_error),  KOV_TRY_FUNCTION(library, zip_fclose),
    };
  });
}

}  // namespace kov::updater
