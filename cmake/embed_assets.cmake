# kov_embed_assets(TARGET <lib> DIST_DIR <dir> PAGE_SCRIPT <js> SYMBOL <ns::NAME>
#                  [DIST_STAMP <file>] [DIST_TARGET <target>] [DEPENDS <files>...])
# Makes the static library <lib> holding the files of DIST_DIR, compressed
# with Brotli, as the asset table <ns::NAME>, declared in the header
# "<lib>.h". A generated DIST_DIR names the stamp file touched whenever it
# changes and the target that builds it; a DIST_DIR in the source tree lists
# its files as DEPENDS. PAGE_SCRIPT is the framework's page script exactly as the web
# view runs it: its hash is admitted in every HTML page.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(KOV_BROTLI brotli REQUIRED)
set(KOV_EMBED_ASSETS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../tools/embed_assets/embed_assets.py)

function(kov_embed_assets)
  cmake_parse_arguments(ARG "" "TARGET;DIST_DIR;DIST_STAMP;PAGE_SCRIPT;SYMBOL;DIST_TARGET" "DEPENDS" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET})
  set(cpp ${out_dir}/${ARG_TARGET}.cpp)
  set(header ${out_dir}/${ARG_TARGET}.h)
  add_custom_command(
    OUTPUT ${cpp} ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND Python3::Interpreter ${KOV_EMBED_ASSETS_SCRIPT}
            --dist ${ARG_DIST_DIR} --page-script ${ARG_PAGE_SCRIPT} --brotli ${KOV_BROTLI}
            --symbol ${ARG_SYMBOL} --cpp ${cpp} --header ${header}
    DEPENDS ${ARG_DIST_STAMP} ${ARG_DEPENDS} ${ARG_PAGE_SCRIPT} ${KOV_EMBED_ASSETS_SCRIPT}
    COMMENT "Embedding ${ARG_DIST_DIR} as ${ARG_SYMBOL}"
    VERBATIM)
  add_library(${ARG_TARGET} STATIC ${cpp})
  target_include_directories(${ARG_TARGET} PUBLIC ${out_dir})
  target_link_libraries(${ARG_TARGET} PUBLIC kov_framework_assets_table)
  if(ARG_DIST_TARGET)
    add_dependencies(${ARG_TARGET} ${ARG_DIST_TARGET})
  endif()
endfunction()
