set(links listwright)
add_dependencies(${name} catalogue_files shipped_files)
target_compile_definitions(${name} PRIVATE TUNEKIT_BIN_DIR="${TUNEKIT_BIN_DIR}")
