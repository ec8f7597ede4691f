set(links catalogue_ui)
