# Files that ship as they are: every file under data/ but the build's own
# (the schema and its tool, the CMake files) is copied into the program
# folder under the same relative path.
file(GLOB_RECURSE shipped_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/*)
list(FILTER shipped_sources EXCLUDE REGEX "^(tools/|skin/|CMakeLists\\.txt$|.*\\.cmake$|schema\\.sql$)")
set(shipped_outputs)
foreach(rel IN LISTS shipped_sources)
  add_custom_command(
    OUTPUT "${TUNEKIT_BIN_DIR}/${rel}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_CURRENT_LIST_DIR}/${rel}" "${TUNEKIT_BIN_DIR}/${rel}"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/${rel}"
    COMMENT "Shipping ${rel}"
    VERBATIM)
  list(APPEND shipped_outputs "${TUNEKIT_BIN_DIR}/${rel}")
endforeach()
add_custom_target(shipped_files ALL DEPENDS ${shipped_outputs})
