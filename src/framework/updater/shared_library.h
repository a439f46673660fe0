#pragma once

// A system library opened when first needed rather than loaded at the
// program's start. It stays open for the life of the process.

namespace kov::updater {

class SharedLibrary {
 public:
  // Throws UpdateError naming the library when it cannot be opened.
  explicit SharedLibrary(const char* soname);

  // Throws UpdateError naming the function when the library lacks it.
  template <class Function>
  Function function(const char* name) const {
    return reinterpret_cast<Function>(address(name));
  }

 private:
  void* address(const char* name) const;

  const char* soname_;
  void* handle_;
};

}  // namespace kov::updater

// The function `name` of `library`, with the type its header declares.
#define KOV_LIBRARY_FUNCTION(library, name) (library).function<decltype(&::name)>(#name)
