#pragma once
// Catalogue databases for tests, in layers: a fresh copy of the shipped
// catalogue in the temp program folder, a row builder that fills every column,
// and bulk adding of rows (in one transaction).
#include <QString>
#include <QVariant>
#include <vector>

namespace testing_support {

class TempHome;

// Copies build/bin/MP3s.mdb (or another shipped file) into the program folder
// of `home` as `name`; returns its path, empty when the copy failed.
QString freshCatalogue(const TempHome &home, const QString &name = QStringLiteral("MP3s.mdb"),
                       const QString &shipped = QStringLiteral("MP3s.mdb"));

struct Mp3Row {
    QString Title = QStringLiteral("Title");
    QString Artist = QStringLiteral("Artist");
    QString Album = QStringLiteral("Album");
    QString Year = QStringLiteral("2001");
    QString Comment;
    QString Genre = QStringLiteral("Rock");
    QString Lyrics;
    QString Path = QStringLiteral("/music/Artist/Title.mp3");
    QVariant Disk_Label = QVariant::fromValue(nullptr);
};

// Adds the rows to the MP3s table of `file`; false (and a message on stderr)
// when that failed.
bool addRows(const QString &file, const std::vector<Mp3Row> &rows);
// The first column of the first row of `sql` as another program of the suite
// sees the file: through a handle of its own, outside this process's pooled
// one, so it sees committed rows only. -1 when the statement failed.
long long valueFromOutside(const QString &file, const QString &sql);
// `count` rows with paths /music/Artist N/Song M.mp3.
std::vector<Mp3Row> numberedRows(int count);

} // namespace testing_support
