set(links catalogue test_support)
add_dependencies(${name} catalogue_files)
