# The program's version is written once, as the project version in the top
# CMakeLists.txt: the C++ code reads it from <kov/version.h>, the Windows
# resources from PROJECT_VERSION and the launcher page from the same line
# (launcher/vite.config.js).
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/kov/version.h @ONLY)
add_library(kov_version INTERFACE)
target_include_directories(kov_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
