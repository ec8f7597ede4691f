set(links browser)
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/zip_builder.cpp)
add_dependencies(${name} catalogue_files)
target_compile_definitions(${name} PRIVATE TUNEKIT_BIN_DIR="${TUNEKIT_BIN_DIR}")
