# Warnings are errors in the developer and CI builds (scripts/test.sh turns
# KOV_WERROR on), never in a user's default build: another compiler release
# may warn where this one does not, and that must not stop a user's build.
option(KOV_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(KOV_WERROR)
  add_compile_options(-Werror)
endif()

if(KOV_SANITIZE)
  # Without the dynamic type check (vptr): JavaScriptCore, built without type
  # information, releases its own shared pointers through the program's
  # sanitized copy of libstdc++'s control-block code, which the check then
  # misreports as a call on an object of the wrong type.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KOV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KOV_FUZZ needs clang: configure with -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16")
  endif()
  # Coverage for libFuzzer in every library; the fuzz targets link its driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  # No dependency on the universal C runtime DLLs or libstdc++ DLLs: a machine
  # without them must still reach the start-up checks.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()
