#include "platform/desktop_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>

#include "platform/appfolder.h"
#include "platform/ini.h"
#include "platform/run_program.h"
#include "platform/shell.h"
#include "platform/sysinfo.h"

namespace platform {
namespace {

constexpr int kToolWaitMs = 15000;

// Letters, digits and "-" only: safe in a MIME type and in a desktop file id.
QString plainId(const QString &typeName)
{
    QString id;
    for (const QChar c : typeName.toLower())
        id += (c.isLetterOrNumber() && c.unicode() < 128) ? c : u'-';
    return id;
}

// The desktop entry format's string escapes for a value on one line.
QString escapeValue(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else
            out += c;
    }
    return out;
}

// One word of an Exec line: "%" doubled, quoted when it holds a reserved character.
QString quoteWord(const QString &word)
{
    QString w = word;
    w.replace(u'%', QLatin1String("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = w.isEmpty();
    for (const QChar c : w)
        quote = quote || reserved.contains(c);
    if (!quote)
        return w;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : w) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// An argument word: the file's place "%1" becomes the field code "%f", which
// may not stand inside quotes.
QString argumentWord(const QString &word)
{
    if (!word.contains(QLatin1String("%1")))
        return quoteWord(word);
    QStringList pieces = word.split(QStringLiteral("%1"));
    for (QString &p : pieces)
        p.replace(u'%', QLatin1String("%%"));
    return pieces.join(QStringLiteral("%f"));
}

bool writeIfChanged(const QString &path, const QByteArray &bytes)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return false;
    old.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(bytes);
    return out.commit();
}

QByteArray mimePackage(const DesktopFileType &type)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    w.writeStartElement(QStringLiteral("mime-info"));
    w.writeStartElement(QStringLiteral("mime-type"));
    w.writeAttribute(QStringLiteral("type"), mimeTypeName(type.typeName));
    w.writeTextElement(QStringLiteral("comment"), type.description);
    w.writeEmptyElement(QStringLiteral("glob"));
    w.writeAttribute(QStringLiteral("pattern"), u'*' + type.extension.toLower());
    if (!type.baseType.isEmpty()) {
        w.writeEmptyElement(QStringLiteral("sub-class-of"));
        w.writeAttribute(QStringLiteral("type"), type.baseType);
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

QByteArray desktopEntry(const DesktopFileType &type, const QString &mimeType)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + escapeValue(type.description) + u'\n';
    text += QStringLiteral("Exec=") + desktopExec(type.command) + u'\n';
    text += QStringLiteral("MimeType=") + mimeType + QStringLiteral(";\n");
    text += QStringLiteral("NoDisplay=true\n");
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

void runTool(const QString &name, const QString &folder)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (!program.isEmpty())
        runProgram(program, {folder}, kToolWaitMs);
}

} // namespace

QString mimeTypeName(const QString &typeName)
{
    return QStringLiteral("application/x-") + plainId(typeName);
}

QString desktopExec(const QString &command)
{
    const QStringList words = splitCommand(command);
    if (words.isEmpty())
        return {};
    QStringList exec{quoteWord(words.front())};
    bool placed = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        placed = placed || words[i].contains(QLatin1String("%1"));
        exec << argumentWord(words[i]);
    }
    if (!placed)
        exec << QStringLiteral("%f");
    return escapeValue(exec.join(u' '));
}

QString defaultApplicationCommand(const QString &mimeType)
{
    for (const QString &entry : applicationEntries({mimeType})) {
        const QString section = QStringLiteral("Desktop Entry");
        if (ini::value(entry, section, QStringLiteral("Hidden")) == QLatin1String("true"))
            continue;
        const QStringList words = desktopExecWords(ini::value(entry, section, QStringLiteral("Exec")));
        const QString program = words.isEmpty() ? QString() : QStandardPaths::findExecutable(words.front());
        if (program.isEmpty())
            continue; // an entry whose program is not installed opens nothing
        QStringList command{u'"' + program + u'"'};
        for (qsizetype i = 1; i < words.size(); ++i)
            command << u'"' + words[i] + u'"';
        command << QStringLiteral("\"%1\"");
        return command.join(u' ');
    }
    return {};
}

QString mimePackagePath(const QString &typeName)
{
    return dataHome() + QStringLiteral("/mime/packages/tunekit-") + plainId(typeName) + QStringLiteral(".xml");
}

QString desktopEntryPath(const QString &typeName)
{
    return dataHome() + QStringLiteral("/applications/tunekit-") + plainId(typeName) + QStringLiteral(".desktop");
}

namespace {

// The type the desktop already knows for files with `extension`, other than
// the one we would define; empty when there is none.
QString knownMimeType(const QString &extension, const QString &ours)
{
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("file") + extension);
    for (const QMimeType &type : types)
        if (type.name() != ours && !type.isDefault())
            return type.name();
    return {};
}

} // namespace

bool registerDesktopFileType(const DesktopFileType &type)
{
    if (type.extension.size() < 2 || !type.extension.startsWith(u'.') || type.extension.contains(u'/')
        || plainId(type.typeName).isEmpty())
        return false;
    // An extension the desktop already has a type for (".mp3") keeps it: the
    // entry only offers our program for that type, and defines no second type
    // that would take the files away from it.
    const QString ours = mimeTypeName(type.typeName);
    const QString known = knownMimeType(type.extension, ours);
    const QString package = mimePackagePath(type.typeName);
    bool mimeChanged = false;
    if (known.isEmpty())
        mimeChanged = writeIfChanged(package, mimePackage(type));
    else if (QFile::exists(package))
        mimeChanged = QFile::remove(package);
    const QString entry = desktopEntryPath(type.typeName);
    // A type opened by its base type's application has no entry of ours: one
    // left by an earlier registration goes, lest it name a program that is gone.
    const bool entryChanged = type.baseType.isEmpty()
                                  ? writeIfChanged(entry, desktopEntry(type, known.isEmpty() ? ours : known))
                                  : QFile::exists(entry) && QFile::remove(entry);
    if (mimeChanged)
        runTool(QStringLiteral("update-mime-database"), dataHome() + QStringLiteral("/mime"));
    if (entryChanged)
        runTool(QStringLiteral("update-desktop-database"), dataHome() + QStringLiteral("/applications"));
    return mimeChanged || entryChanged;
}

} // namespace platform
