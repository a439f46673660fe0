#pragma once

// A system library opened when first needed rather than loaded at the
// program's start. It stays open for the life of the process.

#include <mutex>
#include <optional>

#include "base/result.h"
#include "framework/updater/update_error.h"

namespace kov::updater {

class SharedLibrary {
 public:
  // Fails naming the library when it cannot be opened.
  static Result<SharedLibrary, UpdateError> open(const char* soname);

  // Fails naming the function when the library lacks it.
  template <class Function>
  Result<Function, UpdateError> function(const char* name) const {
    return reinterpret_cast<Function>(KOV_TRY(address(name)));
  }

 private:
  SharedLibrary(const char* soname, void* handle) : soname_(soname), handle_(handle) {}
  Result<void*, UpdateError> address(const char* name) const;

  const char* soname_;
  void* handle_;
};

// The library that `open` answers, kept from the first call that succeeds;
// thread-safe, and tried again on the next call after a failure. One per
// `open`: each lambda has a type of its own.
template <class Library, class Open>
Result<const Library*, UpdateError> open_once(Open open) {
  static std::mutex mutex;
  static std::optional<Library> library;
  const std::lock_guard lock(mutex);
  if (!library) library = KOV_TRY(open());
  return &*library;
}

}  // namespace kov::updater

// The function `name` of `library`, with the type its header declares; a
// failure passes up as with KOV_TRY.
#define KOV_TRY_FUNCTION(library, name) KOV_TRY((library).function<decltype(&::name)>(#name))
