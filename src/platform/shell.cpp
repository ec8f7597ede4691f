/*
 * Opens documents and addresses and starts programs. openDocument() turns its target into a
 * registered command, looked up in the registry tree, or into an address for the desktop, and
 * passes either to the object that shell() returns. That object runs real processes by default,
 * and a ShellScope replaces it for as long as the scope lives. The free functions startDetached(),
 * startAndWait() and openWithDesktop() do the real work, so calling them directly bypasses a
 * replacement.
 */
#include "platform/shell.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include "platform/eventloop.h"
#include "platform/registry.h"

extern char **environ;

namespace platform {
namespace {

class XdgShell final : public Shell {
public:
    bool openUrl(const QUrl &url) override { return openWithDesktop(url); }
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) override
    {
        return startDetached(program, arguments, workingFolder);
    }
    ProgramEnd startProgramAndWait(const QString &program, const QStringList &arguments, int waitMs,
                                   const QString &workingFolder) override
    {
        return startAndWait(program, arguments, waitMs, workingFolder);
    }
};

XdgShell xdgShell;
Shell *current = &xdgShell;

} // namespace

Shell &shell()
{
    return *current;
}

// Scopes nest by each remembering the Shell it found, so they must end in reverse order, and `s`
// must outlive its scope.
ShellScope::ShellScope(Shell &s) : previous_(current)
{
    current = &s;
}

ShellScope::~ShellScope()
{
    current = previous_;
}

bool openWithDesktop(const QUrl &url)
{
    // How long opening an address waits for the desktop's answer.
    constexpr int kOpenerWaitMs = 5000;
    // xdg-open's status tells whether the desktop could open the address (it
    // ends at once with a failure when nothing can); one still running after
    // a moment has handed it to the program that shows it.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    const ProgramEnd end = startAndWait(opener, {url.toString(QUrl::FullyEncoded)}, kOpenerWaitMs, {});
    return end.kind == ProgramEnd::StillRunning || (end.kind == ProgramEnd::Exited && end.exitCode == 0);
}

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A folder that does not exist is passed over, so the program still starts, in this process's
    // working folder.
    if (!workingFolder.isEmpty() && QFileInfo(workingFolder).isDir())
        process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

// Spawns the child, then polls it until it ends or `waitMs` runs out. When nothing could be
// started, `kind` keeps its default and `why` holds the reason.
ProgramEnd startAndWait(const QString &program, const QStringList &arguments, int waitMs,
                        const QString &workingFolder)
{
    ProgramEnd end;
    if (program.isEmpty()) {
        end.why = QStringLiteral("No program was named.");
        return end;
    }
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString &a : arguments)
        words.push_back(QFile::encodeName(a));
    // These are raw pointers into `words`, which must stay unchanged until posix_spawn() returns;
    // the null pointer ends the list.
    std::vector<char *> argv;
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // A child of this process, so that its exit status can be collected; no
    // shell in between, and nothing to read from.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const QByteArray folder = QFile::encodeName(workingFolder);
    if (!workingFolder.isEmpty() && QFileInfo(workingFolder).isDir())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    pid_t pid = 0;
    // There is no search on PATH, so `program` must be a path. The error comes back as the result,
    // not in errno.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        end.why = QString::fromLocal8Bit(std::strerror(rc));
        return end;
    }
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        int status = 0;
        // WNOHANG answers 0 while the child runs. Asking before the deadline is tested means that
        // even a `waitMs` of 0 checks once.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status)) {
                end.kind = ProgramEnd::Exited;
                end.exitCode = WEXITSTATUS(status);
            } else {
                end.kind = ProgramEnd::Crashed;
                end.why = QStringLiteral("It was ended by signal %1.").arg(WTERMSIG(status));
            }
            return end;
        }
        // The status could not be collected, so how the child ended is unknown and it is reported
        // as Crashed; an interrupted call is simply tried again.
        if (done < 0 && errno != EINTR) {
            end.kind = ProgramEnd::Crashed;
            end.why = QString::fromLocal8Bit(std::strerror(errno));
            return end;
        }
        // The child is left running, not killed, unlike in runProgram().
        if (deadline.hasExpired()) {
            end.kind = ProgramEnd::StillRunning;
            return end;
        }
        yieldEvents();
        QThread::msleep(10);
    }
}

// Quotes group text and are dropped, even inside a word: `a"b c"d` gives `ab cd`. A backslash is
// an ordinary character, and an unclosed quote runs to the end.
QStringList splitCommand(const QString &command)
{
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    for (const QChar c : command) {
        if (c == u'"') {
            quoted = !quoted;
            // Set by the quote itself, so that `""` yields an empty word instead of none.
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

// The file is put in after splitting, so its spaces cannot break it up: `/bin/p "%1"` with `/m/a
// b.mp3` gives two words. The program word is never replaced, and without a `%1` the file goes
// last.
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

// Takes two lookups: the default value of `.mp3` names a type, and that type's open command is the
// result. Only the last suffix counts, so `a.tar.gz` looks up `.gz`. Empty when either step finds
// nothing.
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
    // An absolute path is never parsed as an address, so a `#` or `%20` in a file name stays as it
    // is.
    if (!target.startsWith(u'/')) {
        const QUrl url(target);
        if (url.isLocalFile())
            file = url.toLocalFile();
        else if (url.isValid() && !url.scheme().isEmpty())
            return shell().openUrl(url);
    }
    const QStringList words = commandArguments(registeredCommand(file), QDir::cleanPath(file));
    // Once a command is registered its result is final: a failed start does not fall back to the
    // desktop.
    if (!words.isEmpty())
        return shell().startProgram(words.front(), words.mid(1));
    return shell().openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

} // namespace platform
