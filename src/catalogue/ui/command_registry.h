#pragma once
// The one place that decides which commands of a window work. Each command is
// a QAction (shared by its menu item and its toolbar button) under a key, the
// control's name ("submnuFileInfo", "Play"). A command is enabled only when it
// has a handler AND the window's state wants it (a file row selected, a scan
// not running), so no rule can light up a command that does nothing.
//
// The frame creates every command, disabled, with the state it wants at the
// start. Each later part of the window is a class beside the frame that, when
// it is made, registers the commands it carries out:
//
//   registry.setHandler("submnuRename", [this] { RenameSelected(); });
//
// and says what its state allows, whatever handlers exist:
//
//   registry.setWanted("submnuRename", oneFileRowSelected);
//
// A command without a handler stays disabled whatever is wanted; running one
// (a shortcut, a call by key) does nothing.
//
// While a scan of the MP3 folder runs (setScanRunning), the commands marked
// setOffWhileScanning stay disabled whatever is wanted: the scan yields to the
// event loop, and a command that starts a scan or rebuilds what it writes must
// not run inside it.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    explicit CommandRegistry(QObject *parent = nullptr);

    // Registers `action` under `key` (its object name too); `wanted` is the
    // state asked for at the start. The action is triggered through run().
    QAction *add(const QString &key, QAction *action, bool wanted = true);
    // Forgets `key` (the action itself is its owner's).
    void remove(const QString &key);
    QAction *action(const QString &key) const;
    bool contains(const QString &key) const { return commands_.contains(key); }
    QStringList keys() const { return order_; }

    // The handler that carries the command out; an empty one removes it.
    void setHandler(const QString &key, Handler handler);
    bool hasHandler(const QString &key) const;
    // What the window's state asks for the command; it takes effect only
    // while the command has a handler.
    void setWanted(const QString &key, bool wanted);
    bool wanted(const QString &key) const;
    bool enabled(const QString &key) const;

    // A scan of the MP3 folder starts or ends; the scan sets it.
    void setScanRunning(bool running);
    bool scanRunning() const { return scanRunning_; }
    // Marks a command that must not run while a scan runs.
    void setOffWhileScanning(const QString &key, bool off = true);
    bool offWhileScanning(const QString &key) const;

    // Carries the command out when it is enabled; false when it was not.
    bool run(const QString &key);

Q_SIGNALS:
    void ran(const QString &key);

private:
    struct Command {
        QAction *action = nullptr;
        Handler handler;
        bool wanted = true;
        bool offWhileScanning = false;
    };
    void refresh(const QString &key);
    void setFlag(const QString &key, bool Command::*flag, bool on);

    QHash<QString, Command> commands_;
    QStringList order_;
    bool scanRunning_ = false;
};
