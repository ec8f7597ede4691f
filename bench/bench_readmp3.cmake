set(links tags)
