#pragma once
// Bytes to text and back for the encodings the suite meets: tag bytes are
// Latin-1, text files are UTF-8 or (older files) Windows-1252.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

bool isValidUtf8(const QByteArray &bytes);
QString fromWindows1252(const QByteArray &bytes);
// Characters Windows-1252 cannot hold become '?'.
QByteArray toWindows1252(const QString &text);
// A text file's bytes: UTF-8 (a leading BOM dropped) when they are valid UTF-8,
// else Windows-1252.
QString decodeTextFile(const QByteArray &bytes);

// The lines of a text file, split at CR LF, LF or CR; a line end at the very
// end does not start another (empty) line.
QStringList splitLines(const QString &text);

} // namespace platform
