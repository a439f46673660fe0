#pragma once

// The libcurl functions the HTTP client calls. libcurl brings a dozen
// libraries (TLS, LDAP, SSH, RTMP) that only an update needs, seconds after
// the start, so it is opened on the first request instead of with the
// program.

#include <curl/curl.h>

namespace kov::updater {

struct CurlLibrary {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_free) free;
};

// Opened and initialised on the first call; throws UpdateError when it
// cannot be.
const CurlLibrary& curl_library();

}  // namespace kov::updater
