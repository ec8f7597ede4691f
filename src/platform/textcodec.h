#pragma once
// Bytes to text and back for the encodings the suite meets: tag bytes are
// Latin-1, text files are UTF-8 or (older files) Windows-1252.
#include <QByteArray>
#include <QString>

namespace platform {

bool isValidUtf8(const QByteArray &bytes);
QString fromWindows1252(const QByteArray &bytes);
// Characters Windows-1252 cannot hold become '?'.
QByteArray toWindows1252(const QString &text);
// A text file's bytes: UTF-8 (a leading BOM dropped) when they are valid UTF-8,
// else Windows-1252.
QString decodeTextFile(const QByteArray &bytes);

} // namespace platform
