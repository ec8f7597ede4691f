#pragma once
// What the targets that run the programs' own steps share: a private program
// folder and home, message boxes answered by their default button (and
// recorded), and no player running.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/dialogs.h"
#include "platform/player/player.h"

namespace fuzzing {

// A temporary folder for a run, in memory where the machine has such a file
// system: the programs' steps sync what they write, which a disk makes slow.
inline QTemporaryDir *scratchFolder()
{
    const QString memory = QStringLiteral("/dev/shm");
    const bool inMemory = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable();
    return new QTemporaryDir((inMemory ? memory : QDir::tempPath()) + QStringLiteral("/tunekit-fuzz-XXXXXX"));
}

// $TUNEKIT_HOME, $HOME and the XDG folders inside a temporary folder for the
// whole run; call before the application object is made.
inline const QTemporaryDir &privateHome()
{
    static QTemporaryDir *dir = [] {
        QTemporaryDir *d = scratchFolder();
        const QByteArray home = QFile::encodeName(d->path());
        qputenv("TUNEKIT_HOME", home + "/app");
        qputenv("HOME", home + "/home");
        qputenv("XDG_CONFIG_HOME", home + "/home/.config");
        qputenv("XDG_DATA_HOME", home + "/home/.local/share");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QDir().mkpath(d->path() + QStringLiteral("/app"));
        return d;
    }();
    return *dir;
}

inline QString appFolder()
{
    return privateHome().path() + QStringLiteral("/app");
}

// The private home, then the application object (QCoreApplication, or
// QApplication for a target with windows).
template <typename Application>
void startApplication(int *argc, char ***argv)
{
    privateHome();
    new Application(*argc, *argv);
}

// `name` as a file's name: Unicode (a file system gives no half surrogate
// pair), no "/", no NUL, at most `most` bytes, never "." or ".." or empty
// (then `otherwise`).
inline QString fileNameOf(QString name, int most, const QString &otherwise)
{
    name = QString::fromUtf8(name.toUtf8());
    name.remove(u'/');
    name.remove(QChar(u'\0'));
    while (name.toUtf8().size() > most)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return otherwise;
    return name;
}

inline bool writeFile(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(file.section(u'/', 0, -2));
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class QuietDialogs final : public platform::Dialogs {
public:
    int messageBox(const QString &prompt, int style, const QString &) override
    {
        messages << prompt;
        return platform::defaultAnswer(style);
    }
    bool inputBox(const QString &, const QString &, const QString &, QString *) override { return false; }
    QStringList openFiles(const platform::FileRequest &) override { return {}; }
    QString saveFile(const platform::FileRequest &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }

    QStringList messages;

private:
    platform::DialogsScope scope_{*this};
};

// A player that is not running: every question goes unanswered.
class NoPlayer final : public platform::player::Player {
public:
    bool find() override { return false; }
    std::optional<platform::player::PlayState> state() override { return std::nullopt; }
    std::optional<qint64> positionMs() override { return std::nullopt; }
    std::optional<int> trackSeconds() override { return std::nullopt; }
    bool seekMs(qint64) override { return false; }
    bool play() override { return false; }
    bool pause() override { return false; }
    bool stop() override { return false; }
    bool next() override { return false; }
    bool previous() override { return false; }
    bool toggleShuffle() override { return false; }
    std::optional<int> listLength() override { return std::nullopt; }
    std::optional<int> listPosition() override { return std::nullopt; }
    bool setListPosition(int) override { return false; }
    bool enqueue(const QString &) override { return false; }
    std::optional<QList<platform::player::PlaylistEntry>> playlist() override { return std::nullopt; }

private:
    platform::player::PlayerScope scope_{*this};
};

// MPEG-1 layer III frames of silence at 128 kbit/s, 44.1 kHz.
inline QByteArray audioFrames(int count)
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x00);
    return frame.repeated(count);
}

} // namespace fuzzing
