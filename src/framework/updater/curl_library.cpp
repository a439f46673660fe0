#include "framework/updater/curl_library.h"

#include "framework/updater/shared_library.h"
#include "framework/updater/update_error.h"

namespace kov::updater {

const CurlLibrary& curl_library() {
  // Thread-safe, and tried again on the next call when it throws.
  static const CurlLibrary curl = [] {
    const SharedLibrary library(KOV_CURL_SONAME);
    const CurlLibrary loaded{
        KOV_LIBRARY_FUNCTION(library, curl_easy_init),      KOV_LIBRARY_FUNCTION(library, curl_easy_cleanup),
        KOV_LIBRARY_FUNCTION(library, curl_easy_setopt),    KOV_LIBRARY_FUNCTION(library, curl_easy_perform),
        KOV_LIBRARY_FUNCTION(library, curl_easy_strerror),  KOV_LIBRARY_FUNCTION(library, curl_slist_append),
        KOV_LIBRARY_FUNCTION(library, curl_slist_free_all), KOV_LIBRARY_FUNCTION(library, curl_url),
        KOV_LIBRARY_FUNCTION(library, curl_url_cleanup),    KOV_LIBRARY_FUNCTION(library, curl_url_set),
        KOV_LIBRARY_FUNCTION(library, curl_url_get),        KOV_LIBRARY_FUNCTION(library, curl_free),
    };
    if (KOV_LIBRARY_FUNCTION(library, curl_global_init)(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw UpdateError("failed to initialise the HTTP client");
    }
    return loaded;
  }();
  return curl;
}

}  // namespace kov::updater
