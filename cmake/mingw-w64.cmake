# Cross-compiling the Windows build with Debian's mingw-w64 (POSIX threads);
# CTest runs its test programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Without address-space randomization: Debian's Wine has no preloader to keep
# its fixed addresses free, and about one start in a thousand otherwise ends
# with "failed to map the shared user data" before any Windows code runs.
set(CMAKE_CROSSCOMPILING_EMULATOR setarch -R wine)
