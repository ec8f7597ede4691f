#include "platform/ini.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <functional>

#include "platform/locked_file.h"

namespace platform::ini {
namespace {

QString stripQuotes(QString v)
{
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == u'"' || q == u'\'') && v.back() == q)
            v = v.mid(1, v.size() - 2);
    }
    return v;
}

// A line break would end the line and start another, so a section, key or
// value holding one could make a section or a key of its own; a NUL would
// make the file no text file.
bool breaksTheLine(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(u'\0'));
}

struct Cached {
    Document document;
    qint64 size = -1;
    qint64 mtime = -1;
};

// Language files and settings are looked up many times per window; parse each
// file once and keep it while its size and time stay the same.
QMutex cacheMutex;
QHash<QString, Cached> cache;

Document load(const QString &file)
{
    QFileInfo info(file);
    if (!info.isFile())
        return Document{};
    const QString key = info.absoluteFilePath();
    const qint64 size = info.size();
    const qint64 mtime = info.lastModified().toMSecsSinceEpoch();
    {
        QMutexLocker lock(&cacheMutex);
        auto it = cache.constFind(key);
        if (it != cache.constEnd() && it->size == size && it->mtime == mtime)
            return it->document;
    }
    const std::optional<QByteArray> bytes = readSmallFile(file);
    if (!bytes)
        return Document{};
    Document document(*bytes);
    QMutexLocker lock(&cacheMutex);
    if (cache.size() > 64)
        cache.clear();
    cache.insert(key, Cached{document, size, mtime});
    return document;
}

// Changes `file` as `edit` says, under the file's lock and on its content as
// it is at that moment, so that programs writing one file at once lose
// nothing. `edit` answers whether it changed anything. A file that is no
// text file is never written.
bool change(const QString &file, const std::function<bool(Document &)> &edit)
{
    const bool done = changeLockedFile(
        file, file + QStringLiteral(".lock"), [&](const std::optional<QByteArray> &current, QByteArray &next) {
            Document document = current ? Document(*current) : Document{};
            if (!document.isText())
                return FileChange::Refused;
            if (!edit(document))
                return FileChange::Unchanged;
            next = document.bytes();
            return FileChange::Changed;
        });
    QMutexLocker lock(&cacheMutex);
    cache.remove(QFileInfo(file).absoluteFilePath());
    return done;
}

} // namespace

Document::Document(const QByteArray &bytes)
{
    const DecodedTextFile decoded = decodeTextFileAs(bytes);
    encoding_ = decoded.encoding;
    binary_ = decoded.binary;
    const QString &text = decoded.text;
    if (text.contains(QLatin1String("\r\n")))
        eol_ = QStringLiteral("\r\n");
    else if (text.contains(u'\r'))
        eol_ = QStringLiteral("\r");
    lines_ = splitLines(text);
    index();
}

void Document::index()
{
    sections_.clear();
    sections_.push_back(Section{});
    for (int i = 0; i < lines_.size(); ++i) {
        const QString line = lines_[i].trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            Section s;
            s.name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            s.headerLine = i;
            s.lastLine = i;
            sections_.push_back(std::move(s));
            continue;
        }
        Section &s = sections_.back();
        s.lastLine = i;
        if (line.startsWith(u';'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        s.entries.push_back({line.left(eq).trimmed(), stripQuotes(line.mid(eq + 1).trimmed()), i});
    }
}

const Document::Section *Document::findSection(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (size_t i = 1; i < sections_.size(); ++i)
        if (sections_[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &sections_[i];
    return nullptr;
}

const Document::Entry *Document::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    const QString wanted = key.trimmed();
    for (const Entry &e : s->entries)
        if (e.key.compare(wanted, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

std::optional<QString> Document::value(const QString &section, const QString &key) const
{
    const Entry *e = findEntry(section, key);
    return e ? std::optional(e->value) : std::nullopt;
}

QStringList Document::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries) {
            bool seen = false;
            for (const QString &k : std::as_const(out))
                seen = seen || k.compare(e.key, Qt::CaseInsensitive) == 0;
            if (!seen)
                out << e.key;
        }
    }
    return out;
}

QStringList Document::sections() const
{
    QStringList out;
    for (size_t i = 1; i < sections_.size(); ++i)
        out << sections_[i].name;
    return out;
}

bool Document::setValue(const QString &section, const QString &key, const QString &value)
{
    // Names the file cannot hold: a "]" would end the section's name early;
    // a key with "=" would be another key, one with a leading "[" a section
    // header, one with a leading ";" a comment.
    const QString name = section.trimmed();
    const QString k = key.trimmed();
    if (binary_ || name.isEmpty() || k.isEmpty() || breaksTheLine(section) || breaksTheLine(key)
        || breaksTheLine(value) || name.contains(u']') || k.contains(u'=') || k.startsWith(u'[')
        || k.startsWith(u';'))
        return false;
    const QString line = k + u'=' + value;
    if (const Entry *e = findEntry(section, key)) {
        lines_[e->line] = line;
    } else if (const Section *s = findSection(section)) {
        lines_.insert(s->lastLine + 1, line);
    } else {
        if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty())
            lines_ << QString();
        lines_ << u'[' + name + u']' << line;
    }
    index();
    return true;
}

bool Document::removeKey(const QString &section, const QString &key)
{
    const Entry *e = binary_ ? nullptr : findEntry(section, key);
    if (!e)
        return false;
    lines_.removeAt(e->line);
    index();
    return true;
}

bool Document::removeSection(const QString &section)
{
    const Section *s = binary_ ? nullptr : findSection(section);
    if (!s)
        return false;
    // The section runs to the line before the next header.
    int end = lines_.size();
    for (int i = s->headerLine + 1; i < lines_.size(); ++i) {
        if (lines_[i].trimmed().startsWith(u'[')) {
            end = i;
            break;
        }
    }
    lines_.erase(lines_.begin() + s->headerLine, lines_.begin() + end);
    index();
    return true;
}

QByteArray Document::bytes() const
{
    QString text;
    for (const QString &line : lines_) {
        text += line;
        text += eol_;
    }
    return encodeTextFile(text, encoding_);
}

std::optional<QString> read(const QString &file, const QString &section, const QString &key)
{
    return load(file).value(section, key);
}

QString value(const QString &file, const QString &section, const QString &key,
              const QString &defaultValue)
{
    return read(file, section, key).value_or(defaultValue);
}

QStringList keys(const QString &file, const QString &section)
{
    return load(file).keys(section);
}

QStringList sections(const QString &file)
{
    return load(file).sections();
}

bool write(const QString &file, const QString &section, const QString &key, const QString &value)
{
    // Refused before the file is locked or made.
    if (!Document().setValue(section, key, value))
        return false;
    bool refused = false;
    const bool done = change(file, [&](Document &document) {
        refused = !document.setValue(section, key, value);
        return !refused;
    });
    return done && !refused;
}

bool removeKey(const QString &file, const QString &section, const QString &key)
{
    // Nothing to remove needs no lock (nor a folder one could be made in).
    if (!load(file).value(section, key))
        return true;
    return change(file, [&](Document &document) { return document.removeKey(section, key); });
}

bool removeSection(const QString &file, const QString &section)
{
    if (!load(file).sections().contains(section.trimmed(), Qt::CaseInsensitive))
        return true;
    return change(file, [&](Document &document) { return document.removeSection(section); });
}

} // namespace platform::ini
