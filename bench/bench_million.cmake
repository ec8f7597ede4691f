set(links catalogue_ui upgrade_core xlsxwriter)
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/private_display.cpp)
add_dependencies(${name} catalogue_files shipped_files Tunedeck Browser Listwright Upgrade)
target_compile_definitions(${name} PRIVATE TUNEKIT_BIN_DIR="${TUNEKIT_BIN_DIR}")
