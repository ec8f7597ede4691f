#pragma once
// Private-profile (ini) files with the rules Windows gave them: section and key
// names compare without regard to case, the first matching section and key win,
// blanks around names and values are trimmed, one pair of enclosing quotes is
// stripped from a value, and a write keeps the rest of the file as it was.
// Files are read as UTF-16 when they begin with its byte-order mark, else as
// UTF-8, falling back to Windows-1252; a write keeps a file's UTF-16 or UTF-8
// (with its mark, if it had one) and turns Windows-1252 into UTF-8.
//
// Programs may write one file at the same time: each write takes the file's
// lock ("<file>.lock"), changes the file as it is at that moment and renames
// the new version over it, so no write loses another's keys.
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/textcodec.h"

namespace platform::ini {

// The value of `key` in `section`, or nullopt when the file, the section or the
// key is missing. An empty value is an empty text, not nullopt.
std::optional<QString> read(const QString &file, const QString &section, const QString &key);
// read() with a default for a missing key.
QString value(const QString &file, const QString &section, const QString &key,
              const QString &defaultValue = {});
// Key names of `section` in file order (first spelling of each), empty when missing.
QStringList keys(const QString &file, const QString &section);
// Section names in file order.
QStringList sections(const QString &file);

// Writes `key=value` into `section`, creating the file and the section when they
// are missing. The file is replaced whole (written beside it, then renamed).
// False, with the file as it was, when the write fails: a section, key or
// value holding a line break or a NUL (it would make a line of its own, or a
// file that is no text), a name the file cannot hold (a "]" in a section, a
// "=" in a key or a key that begins with "[" or ";"), a file that is no text
// file, a lock not had in time, a file that cannot be written.
bool write(const QString &file, const QString &section, const QString &key, const QString &value);
// Removing what is not there changes nothing and succeeds.
bool removeKey(const QString &file, const QString &section, const QString &key);
bool removeSection(const QString &file, const QString &section);

// One ini file's text, read and changed by the rules above without touching
// a file: what the functions above do to the file's bytes.
class Document {
public:
    Document() = default;
    explicit Document(const QByteArray &bytes);

    std::optional<QString> value(const QString &section, const QString &key) const;
    QStringList keys(const QString &section) const;
    QStringList sections() const;

    // Whether the bytes were a text file: a document of other bytes (NULs in
    // the text) is read as well as it can be, and never changed.
    bool isText() const { return !binary_; }
    // False, with nothing changed, when the write is refused (see write()).
    bool setValue(const QString &section, const QString &key, const QString &value);
    // True when there was something to remove.
    bool removeKey(const QString &section, const QString &key);
    bool removeSection(const QString &section);
    // The text in the encoding and with the line ends it was read in.
    QByteArray bytes() const;

private:
    struct Entry {
        QString key;
        QString value;
        int line = -1;
    };
    struct Section {
        QString name;
        int headerLine = -1; // -1: the unnamed part before the first header
        int lastLine = -1;   // last non-blank line that belongs to the section
        std::vector<Entry> entries;
    };
    void index();
    const Section *findSection(const QString &name) const;
    const Entry *findEntry(const QString &section, const QString &key) const;

    QStringList lines_;
    QString eol_ = QStringLiteral("\n");
    TextFileEncoding encoding_ = TextFileEncoding::Utf8;
    bool binary_ = false;
    std::vector<Section> sections_; // in file order, duplicates kept
};

} // namespace platform::ini
