set(links shuttlebox_core test_support)
