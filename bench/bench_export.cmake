set(links catalogue)
