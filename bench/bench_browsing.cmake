set(links catalogue_ui)
add_dependencies(${name} catalogue_files)
target_compile_definitions(${name} PRIVATE TUNEKIT_BIN_DIR="${TUNEKIT_BIN_DIR}")
