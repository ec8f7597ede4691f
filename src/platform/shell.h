#pragma once
// The one seam for starting things outside the program: opening a web page, a
// mail link or a file with the desktop, and starting a program. A program is
// always started with an argument list, never through a shell, so no file name
// can run anything. Programs install the desktop's implementation
// (platform/ui/desktop_shell.h); tests install a recording double. Until one is
// installed, links open through xdg-open.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

// How a program that was waited for ended.
struct ProgramEnd {
    enum Kind { Exited, NotStarted, Crashed, StillRunning };
    Kind kind = NotStarted;
    int exitCode = -1; // when it exited
    QString why;       // when it did not start or crashed
};

class Shell {
public:
    virtual ~Shell() = default;
    // Opens a URL (http, https, mailto, file) with the desktop's default
    // handler; false when the desktop could not open it.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts `program` with `arguments`, detached, in `workingFolder` when given.
    virtual bool startProgram(const QString &program, const QStringList &arguments,
                              const QString &workingFolder = {}) = 0;
    // Starts `program` with `arguments` and waits for it to end, at most
    // `waitMs` milliseconds, letting the window's events run meanwhile. A
    // program still running when the wait runs out is left to run on.
    virtual ProgramEnd startProgramAndWait(const QString &program, const QStringList &arguments, int waitMs,
                                           const QString &workingFolder = {}) = 0;
};

Shell &shell();

// Installs `s` for the scope's lifetime, restoring the previous one after.
class ShellScope {
public:
    explicit ShellScope(Shell &s);
    ~ShellScope();
    ShellScope(const ShellScope &) = delete;
    ShellScope &operator=(const ShellScope &) = delete;

private:
    Shell *previous_;
};

// Starts a program detached (QProcess), as the real implementations do.
bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder);
// Opens `url` with the desktop's opener (xdg-open), waiting a moment for its
// answer; false when the desktop could not open it.
bool openWithDesktop(const QUrl &url);
// Starts a program as a child and waits for it, as the real implementations do.
ProgramEnd startAndWait(const QString &program, const QStringList &arguments, int waitMs,
                        const QString &workingFolder);

// The words of a command as the registry keeps it: blanks separate words and
// double quotes group them ("\"/opt/Reportscope\" \"%1\"" is two words).
QStringList splitCommand(const QString &command);
// The program and its arguments for opening `file` with a registered command:
// "%1" inside a word is replaced by the file, so the file is always exactly one
// argument; a command without "%1" gets the file as its last argument.
QStringList commandArguments(const QString &command, const QString &file);
// The command registered to open files with `file`'s extension (the default
// value of "<type>\shell\open\command" under HKEY_CLASSES_ROOT); empty when none.
QString registeredCommand(const QString &file);

// Opens `target`: a URL with a scheme goes to openUrl; a file is opened with
// its registered command when there is one, else with the desktop's default.
bool openDocument(const QString &target);

} // namespace platform
