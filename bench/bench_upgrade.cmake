set(links upgrade_core)
add_dependencies(${name} catalogue)
target_compile_definitions(${name} PRIVATE TUNEKIT_BIN_DIR="${TUNEKIT_BIN_DIR}")
