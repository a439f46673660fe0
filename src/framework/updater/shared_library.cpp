/*
 * Opens a system library with dlopen and resolves its symbols with dlsym, turning either failure
 * into a Library-kind UpdateError that names the library.
 */
#include "framework/updater/shared_library.h"

#include <dlfcn.h>

namespace kov::updater {

Result<SharedLibrary, UpdateError> SharedLibrary::open(const char* soname) {
  // RTLD_NOW makes unresolved dependencies fail here, not at some later call.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return fail(errors::library_not_loaded(soname, ::dlerror()));
  return SharedLibrary(soname, handle);
}

Result<void*, UpdateError> SharedLibrary::address(const char* name) const {
  void* address = ::dlsym(handle_, name);
  if (address == nullptr) return fail(errors::library_not_loaded(soname_, std::string("it has no ") + name));
  return address;
}

}  // namespace kov::updater
