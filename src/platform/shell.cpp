#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "platform/registry.h"

namespace platform {
namespace {

class XdgShell final : public Shell {
public:
    bool openUrl(const QUrl &url) override
    {
        return startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}, {});
    }
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) override
    {
        return startDetached(program, arguments, workingFolder);
    }
};

XdgShell xdgShell;
Shell *current = &xdgShell;

} // namespace

Shell &shell()
{
    return *current;
}

ShellScope::ShellScope(Shell &s) : previous_(current)
{
    current = &s;
}

ShellScope::~ShellScope()
{
    current = previous_;
}

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty() && QFileInfo(workingFolder).isDir())
        process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

QStringList splitCommand(const QString &command)
{
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    for (const QChar c : command) {
        if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QStringList commandArguments(const QString &command, const QString &file)
{
    QStringList words = splitCommand(command);
    if (words.isEmpty())
        return {};
    bool placed = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (words[i].contains(QLatin1String("%1"))) {
            words[i].replace(QLatin1String("%1"), file);
            placed = true;
        }
    }
    if (!placed)
        words << file;
    return words;
}

QString registeredCommand(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.isEmpty())
        return {};
    using registry::Hive;
    const auto type = registry::value(Hive::ClassesRoot, QLatin1Char('.') + suffix);
    if (!type || type->isEmpty())
        return {};
    return registry::value(Hive::ClassesRoot, *type + QStringLiteral("\\shell\\open\\command")).value_or(QString());
}

bool openDocument(const QString &target)
{
    QString file = target;
    if (!target.startsWith(u'/')) {
        const QUrl url(target);
        if (url.isLocalFile())
            file = url.toLocalFile();
        else if (url.isValid() && !url.scheme().isEmpty())
            return shell().openUrl(url);
    }
    const QStringList words = commandArguments(registeredCommand(file), QDir::cleanPath(file));
    if (!words.isEmpty())
        return shell().startProgram(words.front(), words.mid(1));
    return shell().openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

} // namespace platform
