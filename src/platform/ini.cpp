#include "platform/ini.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <vector>

#include "platform/textcodec.h"

namespace platform::ini {
namespace {

struct Entry {
    QString key;
    QString value;
};

struct Section {
    QString name;
    int headerLine = -1; // -1: the unnamed part before the first header
    int lastLine = -1;   // last non-blank line that belongs to the section
    std::vector<Entry> entries;
};

struct Parsed {
    QStringList lines;
    QString eol = QStringLiteral("\n");
    std::vector<Section> sections; // in file order, duplicates kept
    qint64 size = -1;
    qint64 mtime = -1;
};

QString stripQuotes(QString v)
{
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == u'"' || q == u'\'') && v.back() == q)
            v = v.mid(1, v.size() - 2);
    }
    return v;
}

Parsed parse(const QByteArray &bytes)
{
    Parsed p;
    const QString text = decodeTextFile(bytes);
    if (text.contains(QLatin1String("\r\n")))
        p.eol = QStringLiteral("\r\n");
    else if (text.contains(u'\r'))
        p.eol = QStringLiteral("\r");
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    p.lines = normal.split(u'\n');
    if (!p.lines.isEmpty() && p.lines.back().isEmpty())
        p.lines.removeLast();

    p.sections.push_back(Section{});
    for (int i = 0; i < p.lines.size(); ++i) {
        const QString line = p.lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            int close = line.indexOf(u']');
            Section s;
            s.name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            s.headerLine = i;
            s.lastLine = i;
            p.sections.push_back(std::move(s));
            continue;
        }
        Section &s = p.sections.back();
        s.lastLine = i;
        if (line.startsWith(u';'))
            continue;
        const int eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        s.entries.push_back({line.left(eq).trimmed(), stripQuotes(line.mid(eq + 1).trimmed())});
    }
    return p;
}

const Section *findSection(const Parsed &p, const QString &name)
{
    const QString wanted = name.trimmed();
    for (size_t i = 1; i < p.sections.size(); ++i)
        if (p.sections[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &p.sections[i];
    return nullptr;
}

const Entry *findEntry(const Section &s, const QString &key)
{
    const QString wanted = key.trimmed();
    for (const Entry &e : s.entries)
        if (e.key.compare(wanted, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// Language files and settings are looked up many times per window; parse each
// file once and keep it while its size and time stay the same.
QMutex cacheMutex;
QHash<QString, Parsed> cache;

Parsed load(const QString &file)
{
    QFileInfo info(file);
    if (!info.isFile())
        return Parsed{};
    const QString key = info.absoluteFilePath();
    const qint64 size = info.size();
    const qint64 mtime = info.lastModified().toMSecsSinceEpoch();
    {
        QMutexLocker lock(&cacheMutex);
        auto it = cache.constFind(key);
        if (it != cache.constEnd() && it->size == size && it->mtime == mtime)
            return *it;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Parsed{};
    Parsed p = parse(f.readAll());
    p.size = size;
    p.mtime = mtime;
    QMutexLocker lock(&cacheMutex);
    if (cache.size() > 64)
        cache.clear();
    cache.insert(key, p);
    return p;
}

bool save(const QString &file, const Parsed &p)
{
    QFileInfo info(file);
    {
        QMutexLocker lock(&cacheMutex);
        cache.remove(info.absoluteFilePath());
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QString text;
    for (const QString &line : p.lines) {
        text += line;
        text += p.eol;
    }
    out.write(text.toUtf8());
    return out.commit();
}

QString entryLine(const QString &key, const QString &value)
{
    return key.trimmed() + u'=' + value;
}

// Line index of `key` inside section `s`, or -1.
int lineOfKey(const Parsed &p, const Section &s, const QString &key)
{
    const int first = s.headerLine + 1;
    for (int i = first; i <= s.lastLine && i < p.lines.size(); ++i) {
        const QString line = p.lines[i].trimmed();
        if (line.startsWith(u';'))
            continue;
        const int eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

std::optional<QString> read(const QString &file, const QString &section, const QString &key)
{
    const Parsed p = load(file);
    const Section *s = findSection(p, section);
    if (!s)
        return std::nullopt;
    const Entry *e = findEntry(*s, key);
    if (!e)
        return std::nullopt;
    return e->value;
}

QString value(const QString &file, const QString &section, const QString &key,
              const QString &defaultValue)
{
    return read(file, section, key).value_or(defaultValue);
}

QStringList keys(const QString &file, const QString &section)
{
    QStringList out;
    const Parsed p = load(file);
    if (const Section *s = findSection(p, section)) {
        for (const Entry &e : s->entries) {
            bool seen = false;
            for (const QString &k : out)
                seen = seen || k.compare(e.key, Qt::CaseInsensitive) == 0;
            if (!seen)
                out << e.key;
        }
    }
    return out;
}

QStringList sections(const QString &file)
{
    QStringList out;
    const Parsed p = load(file);
    for (size_t i = 1; i < p.sections.size(); ++i)
        out << p.sections[i].name;
    return out;
}

bool write(const QString &file, const QString &section, const QString &key, const QString &value)
{
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return false;
    Parsed p = load(file);
    const Section *s = findSection(p, section);
    if (!s) {
        if (!p.lines.isEmpty() && !p.lines.back().trimmed().isEmpty())
            p.lines << QString();
        p.lines << u'[' + section.trimmed() + u']' << entryLine(key, value);
        return save(file, p);
    }
    const int at = lineOfKey(p, *s, key);
    if (at >= 0)
        p.lines[at] = entryLine(key, value);
    else
        p.lines.insert(s->lastLine + 1, entryLine(key, value));
    return save(file, p);
}

bool removeKey(const QString &file, const QString &section, const QString &key)
{
    Parsed p = load(file);
    const Section *s = findSection(p, section);
    if (!s)
        return true;
    const int at = lineOfKey(p, *s, key);
    if (at < 0)
        return true;
    p.lines.removeAt(at);
    return save(file, p);
}

bool removeSection(const QString &file, const QString &section)
{
    Parsed p = load(file);
    const Section *s = findSection(p, section);
    if (!s)
        return true;
    // The section runs to the line before the next header.
    int end = p.lines.size();
    for (int i = s->headerLine + 1; i < p.lines.size(); ++i) {
        if (p.lines[i].trimmed().startsWith(u'[')) {
            end = i;
            break;
        }
    }
    p.lines.erase(p.lines.begin() + s->headerLine, p.lines.begin() + end);
    return save(file, p);
}

} // namespace platform::ini
