#pragma once
// Batch mode: Tunedeck started with file paths adds or updates each file in
// the catalogue (text files are imported as lyrics), logs what it did, and
// ends without showing its catalogue window.
#include <QStringList>

// Works through `paths`, each one path as given; returns the exit status.
int RunBatch(const QStringList &paths);
