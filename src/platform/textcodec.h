#pragma once
// Bytes to text and back for the encodings the suite meets: tag bytes are
// Latin-1, text files are UTF-8, UTF-16 with its mark, or (older files)
// Windows-1252.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

bool isValidUtf8(const QByteArray &bytes);
QString fromWindows1252(const QByteArray &bytes);
// Characters Windows-1252 cannot hold become '?'.
QByteArray toWindows1252(const QString &text);
// A text file's bytes: UTF-16 when they begin with its byte-order mark (as
// Windows editors save "Unicode" files), UTF-8 (a leading BOM dropped) when
// they are valid UTF-8, else Windows-1252.
QString decodeTextFile(const QByteArray &bytes);

// The lines of a text file, split at CR LF, LF or CR; a line end at the very
// end does not start another (empty) line.
QStringList splitLines(const QString &text);

// How a text file holds its text, so that a rewrite keeps it.
enum class TextFileEncoding { Utf8, Utf8WithBom, Utf16LE, Utf16BE, Windows1252 };
struct DecodedTextFile {
    QString text;
    TextFileEncoding encoding = TextFileEncoding::Utf8;
    // NUL characters in the text: the bytes are no text file (a program, an
    // image, UTF-16 without its mark), which is never written as one.
    bool binary = false;
};
DecodedTextFile decodeTextFileAs(const QByteArray &bytes);
// `text` in `encoding`, with the byte-order mark it had. Windows-1252, which
// cannot hold every character, gives UTF-8.
QByteArray encodeTextFile(const QString &text, TextFileEncoding encoding);

} // namespace platform
