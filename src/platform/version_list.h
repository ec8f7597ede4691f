#pragma once
// The version lists the suite's web site publishes, one for the programs and
// one for the catalogue database, both of one form: first one or more lines
// "database version:date" (the last is the newest database), then one line per
// program ending in a blank and its version, in the order Tunedeck, Listwright,
// Shuttlebox, Upgrade, Browser, Reportscope. Lines end in CR LF, LF or CR.
//
// Everything here is pure: the lists come from the network and are checked
// before anything reads them.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::versionlist {

// A list is small; anything larger is not one (a web page, a download).
inline constexpr qsizetype kMaxBytes = 64 * 1024;

struct DatabaseLine {
    QString key;  // everything before the first colon, blanks trimmed
    QString text; // everything after it, blanks trimmed
};

struct VersionList {
    QList<DatabaseLine> databases; // in file order
    QStringList programLines;      // the lines after the database part; blank lines left out
};

// The text of a fetched list: UTF-8, or Windows-1252 when it is not valid
// UTF-8. nullopt when the bytes are no version list: empty, larger than
// kMaxBytes, holding control characters other than line ends and tabs, or
// markup (a captive portal's or an error page in its place).
std::optional<QString> decode(const QByteArray &body);

// The database part runs up to the first line without a colon.
VersionList parse(const QString &text);

// The version at the end of a program line: the text after its last blank,
// the whole line when it has none.
QString programVersion(const QString &line);

enum class Compare {
    FirstProgram, // the first program line that carries a version
    LastDatabase, // the last database line whose key is a version
};
// The published version the check compares with; nullopt when the list holds
// none (lines that carry no version are passed over).
std::optional<QString> publishedVersion(const VersionList &list, Compare compare);

} // namespace platform::versionlist
