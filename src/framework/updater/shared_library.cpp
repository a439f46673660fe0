#include "framework/updater/shared_library.h"

#include <dlfcn.h>

#include <string>

#include "framework/updater/update_error.h"

namespace kov::updater {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname), handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) throw UpdateError(std::string("failed to load ") + soname + ": " + ::dlerror());
}

void* SharedLibrary::address(const char* name) const {
  void* address = ::dlsym(handle_, name);
  if (address == nullptr) throw UpdateError(std::string("failed to load ") + soname_ + ": it has no " + name);
  return address;
}

}  // namespace kov::updater
