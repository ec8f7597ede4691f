set(links catalogue_ui test_support)
add_dependencies(${name} catalogue_files)
