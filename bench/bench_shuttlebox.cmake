set(links shuttlebox_core)
