/*
 * Opens libcurl by its soname and fills the table of functions the HTTP client calls, then runs
 * libcurl's global initialisation. The loader handed to open_once returns either that table or the
 * first failure.
 */
#include "framework/updater/curl_library.h"

#include "framework/updater/shared_library.h"

namespace kov::updater {

Result<const CurlLibrary*, UpdateError> curl_library() {
  return open_once<CurlLibrary>([]() -> Result<CurlLibrary, UpdateError> {
    const SharedLibrary library = KOV_TRY(SharedLibrary::open(KOV_CURL_SONAME));
    const CurlLibrary loaded{
        KOV_TRY_FUNCTION(library, curl_easy_init),      KOV_TRY_FUNCTION(library, curl_easy_cleanup),
        KOV_TRY_FUNCTION(library, curl_easy_setopt),    KOV_TRY_FUNCTION(library, curl_easy_perform),
        KOV_TRY_FUNCTION(library, curl_easy_strerror),  KOV_TRY_FUNCTION(library, curl_slist_append),
        KOV_TRY_FUNCTION(library, curl_slist_free_all), KOV_TRY_FUNCTION(library, curl_url),
        KOV_TRY_FUNCTION(library, curl_url_cleanup),    KOV_TRY_FUNCTION(library, curl_url_set),
        KOV_TRY_FUNCTION(library, curl_url_get),        KOV_TRY_FUNCTION(library, curl_free),
    };
    // This function is looked up only for this one call, and only after every table entry, so a
    // library lacking any of them is never initialised. Any code other than CURLE_OK fails the
    // whole load.
    if (KOV_TRY_FUNCTION(library, curl_global_init)(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      return fail(errors::library_not_initialised("HTTP client"));
    }
    return loaded;
  });
}

}  // namespace kov::updater
