# The catalogue files are made from schema.sql by a small tool over plain
# SQLite, without the programs' text rules: a schema that needs them would
# fail here rather than in the hands of other SQLite tools.
add_executable(make_catalogue ${CMAKE_CURRENT_LIST_DIR}/tools/make_catalogue.cpp)
target_link_libraries(make_catalogue PRIVATE Qt6::Core SQLite::SQLite3)
set_target_properties(make_catalogue PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# Remade only when the schema changes (not whenever the tool relinks), since
# build/bin/MP3s.mdb is also the catalogue of a program run from build/bin.
set(catalogue_files)
foreach(name "MP3s.mdb" "To Upgrade.mdb")
  add_custom_command(
    OUTPUT "${TUNEKIT_BIN_DIR}/${name}"
    COMMAND make_catalogue "${CMAKE_CURRENT_LIST_DIR}/schema.sql" "${TUNEKIT_BIN_DIR}/${name}"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/schema.sql"
    COMMENT "Making ${name}"
    VERBATIM)
  list(APPEND catalogue_files "${TUNEKIT_BIN_DIR}/${name}")
endforeach()
add_custom_target(catalogue_files ALL DEPENDS ${catalogue_files})
