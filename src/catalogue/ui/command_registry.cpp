/*
 * Keeps commands by key, each joining an action to a handler and to the conditions under which it
 * may run. Changes to a handler, a flag or the scan state end in refresh, which sets the action's
 * enabled state from enabled(); run asks the same function before it calls the handler, so a
 * direct call obeys the rule the action shows. A command must be added before its handler or flags
 * are set, because those calls ignore an unknown key.
 */
#include "catalogue/ui/command_registry.h"

#include <QAction>

CommandRegistry::CommandRegistry(QObject *parent) : QObject(parent) {}

QAction *CommandRegistry::add(const QString &key, QAction *action, bool wanted)
{
    if (!action)
        return nullptr;
    if (!commands_.contains(key))
        order_.append(key);
    action->setObjectName(key);
    // Adding a key again replaces its whole entry, so the handler must be set anew, but the key
    // keeps its place in the order.
    commands_.insert(key, Command{action, {}, wanted, false});
    connect(action, &QAction::triggered, this, [this, key] { run(key); });
    refresh(key);
    return action;
}

void CommandRegistry::remove(const QString &key)
{
    if (auto it = commands_.find(key); it != commands_.end()) {
        // Cuts the action's connections to this registry only; the action itself is not deleted.
        if (it->action)
            it->action->disconnect(this);
        commands_.erase(it);
        order_.removeAll(key);
    }
}

QAction *CommandRegistry::action(const QString &key) const
{
    return commands_.value(key).action;
}

void CommandRegistry::setHandler(const QString &key, Handler handler)
{
    if (auto it = commands_.find(key); it != commands_.end()) {
        it->handler = std::move(handler);
        refresh(key);
    }
}

bool CommandRegistry::hasHandler(const QString &key) const
{
    const auto it = commands_.constFind(key);
    return it != commands_.constEnd() && bool(it->handler);
}

// The pointer to member lets one function change either flag and refresh the action afterwards.
void CommandRegistry::setFlag(const QString &key, bool Command::*flag, bool on)
{
    if (auto it = commands_.find(key); it != commands_.end()) {
        (*it).*flag = on;
        refresh(key);
    }
}

void CommandRegistry::setWanted(const QString &key, bool wanted)
{
    setFlag(key, &Command::wanted, wanted);
}

bool CommandRegistry::wanted(const QString &key) const
{
    return commands_.value(key).wanted;
}

bool CommandRegistry::enabled(const QString &key) const
{
    const auto it = commands_.constFind(key);
    // A command without a handler stays disabled even when wanted. One marked off while scanning
    // is disabled during a scan and comes back after it without its wanted flag being touched.
    return it != commands_.constEnd() && it->handler && it->wanted && !(scanRunning_ && it->offWhileScanning);
}

void CommandRegistry::setScanRunning(bool running)
{
    if (scanRunning_ == running)
        return;
    scanRunning_ = running;
    for (const QString &key : order_)
        refresh(key);
}

void CommandRegistry::setOffWhileScanning(const QString &key, bool off)
{
    setFlag(key, &Command::offWhileScanning, off);
}

bool CommandRegistry::offWhileScanning(const QString &key) const
{
    return commands_.value(key).offWhileScanning;
}

bool CommandRegistry::run(const QString &key)
{
    if (!enabled(key))
        return false;
    // A copy: the handler may replace itself or remove the command.
    const Handler handler = commands_.value(key).handler;
    handler();
    // Sent only after the handler has returned; a refused command sends nothing.
    Q_EMIT ran(key);
    return true;
}

void CommandRegistry::refresh(const QString &key)
{
    if (const auto it = commands_.constFind(key); it != commands_.constEnd() && it->action)
        it->action->setEnabled(enabled(key));
}
