# nlohmann/json is header-only: the Windows build takes the same headers
# through a folder of its own, so that it never sees the host's /usr/include.
add_library(kov_json INTERFACE)
if(WIN32)
  set(json_root ${CMAKE_BINARY_DIR}/json-include)
  file(MAKE_DIRECTORY ${json_root})
  file(CREATE_LINK /usr/include/nlohmann ${json_root}/nlohmann SYMBOLIC)
  target_include_directories(kov_json SYSTEM INTERFACE ${json_root})
else()
  find_package(nlohmann_json 3 REQUIRED)
  target_link_libraries(kov_json INTERFACE nlohmann_json::nlohmann_json)
endif()
