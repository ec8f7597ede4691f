set(links tunedeck_lib)
add_dependencies(${name} catalogue_files)
target_compile_definitions(${name} PRIVATE TUNEKIT_BIN_DIR="${TUNEKIT_BIN_DIR}")
# The batch mode is measured on a display of its own, as the tests get one.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/private_display.cpp)
