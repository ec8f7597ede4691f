#pragma once
// What could not be catalogued, and why. The scan names each file and folder
// it left out on the screen and in the integrity report; batch mode names
// the files it could not add in its log. Both list them in one form.
#include <QList>
#include <QString>
#include <QChar>

struct LeftOutEntry {
    QString Path;   // the file or folder
    QString Reason; // why it is not in the catalogue
};

// Each entry as two lines, each followed by `lineEnd`: four blanks and the
// path, then "  Reason: " and the reason.
QString LeftOutLines(const QList<LeftOutEntry> &entries, QChar lineEnd);

// The most entries a message names; the integrity report names them all.
inline constexpr qsizetype kLeftOutShown = 20;

// What the window tells after a scan that left `entries` out: a heading, then
// the first kLeftOutShown entries and how many more there are.
QString LeftOutMessage(const QList<LeftOutEntry> &entries);
