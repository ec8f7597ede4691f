#pragma once
// A catalogue filled with a generated collection, shaped like a real one, for
// benchmarks of the statements that read it. Per 100,000 rows (the counts
// scale with the rows): about 8,000 artists; 10,000 albums of some ten tracks,
// five albums to a folder in 2,000 folders; 50 CDs (CDs rows) holding one
// album in twenty; 20 playlists (Lists rows and their M3U files). Years,
// genres, comments and a few lyrics are filled as a collection has them; some
// artists are written in lower case or with accented letters, and a few
// titles hold "%" or "_". The same options give the same catalogue.
#include <QString>
#include <QStringList>

struct GeneratedCatalogueOptions {
    int rows = 100000;
    quint32 seed = 1;
    // Where the playlists' M3U files are written; no playlists when empty.
    QString playlistFolder;
    // Letters outside ASCII in some names; off for comparisons with SQLite's
    // own LIKE, which folds ASCII letters only.
    bool accents = true;
};

// Fills the catalogue `file` (a copy of the shipped MP3s.mdb) in one
// transaction. `paths`, when given, receives every row's path in the order
// the rows were added. False, with `error` when given, if that failed.
bool generateCatalogue(const QString &file, const GeneratedCatalogueOptions &options, QStringList *paths = nullptr,
                       QString *error = nullptr);
