set(links catalogue shell_ui)
