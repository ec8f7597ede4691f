/*
 * Plays the user for code that opens dialogs: the test queues answers beforehand, and each dialog
 * call records a Prompt, then takes the oldest answer from the queue for its kind. The queues are
 * independent, so order matters only within one kind, but open and save choosers draw from the
 * same one. An empty queue adds a non-fatal test failure, so the test runs on with a fallback
 * value.
 */
#include "support/scripted_dialogs.h"

#include <QDialog>
#include <gtest/gtest.h>

#include "support/printers.h"

namespace testing_support {

// scope_ is declared last, so the queues and the prompt list exist before it is built and outlive
// it on destruction. Keep it last.
ScriptedDialogs::ScriptedDialogs() : scope_(*this) {}
ScriptedDialogs::~ScriptedDialogs() = default;

ScriptedDialogs &ScriptedDialogs::answer(int button)
{
    buttons_.push_back(button);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::type(const QString &text)
{
    inputs_.emplace_back(text);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::cancelInput()
{
    // A null optional marks Cancel, which keeps it apart from type("") where the user accepts an
    // empty text.
    inputs_.emplace_back(std::nullopt);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::choose(const QStringList &files)
{
    files_.push_back(files);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::modal(std::function<int(QDialog &)> drive)
{
    modals_.push_back(std::move(drive));
    return *this;
}

ScriptedDialogs &ScriptedDialogs::chooseFolder(const QString &dir)
{
    folders_.push_back(dir);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::allowUnscriptedMessages(bool allow)
{
    allowUnscripted_ = allow;
    return *this;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Prompt &p : prompts_)
        if (p.kind == Prompt::Message)
            out << p.text;
    return out;
}

// Tells whether the code asked for everything the test expected: after answer(1).answer(2) and a
// single message box, one button is left and this is false.
bool ScriptedDialogs::scriptUsedUp() const
{
    return buttons_.empty() && inputs_.empty() && files_.empty() && folders_.empty() && modals_.empty();
}

int ScriptedDialogs::messageBox(const QString &prompt, int style, const QString &title)
{
    // Recorded before the queue is checked, so messages() lists unscripted boxes too.
    prompts_.push_back({Prompt::Message, prompt, title, style, {}, {}});
    if (buttons_.empty()) {
        if (!allowUnscripted_)
            ADD_FAILURE() << "unscripted message box: " << prompt.toStdString();
        return platform::defaultAnswer(style);
    }
    const int b = buttons_.front();
    buttons_.pop_front();
    return b;
}

bool ScriptedDialogs::inputBox(const QString &prompt, const QString &title,
                               const QString &defaultText, QString *answer)
{
    prompts_.push_back({Prompt::Input, prompt, title, 0, defaultText, {}});
    std::optional<QString> next;
    if (inputs_.empty())
        ADD_FAILURE() << "unscripted input box: " << prompt.toStdString();
    else {
        next = inputs_.front();
        inputs_.pop_front();
    }
    // The caller may pass null for `answer`. On Cancel or with no script it gets an empty string,
    // not `defaultText`, and the return value is false.
    if (answer)
        *answer = next.value_or(QString());
    return next.has_value();
}

QStringList ScriptedDialogs::openFiles(const platform::FileRequest &request)
{
    prompts_.push_back({Prompt::OpenFiles, request.title, request.title, 0, {}, request});
    if (files_.empty()) {
        ADD_FAILURE() << "unscripted file chooser: " << request.title.toStdString();
        return {};
    }
    QStringList f = files_.front();
    files_.pop_front();
    return f;
}

QString ScriptedDialogs::saveFile(const platform::FileRequest &request)
{
    prompts_.push_back({Prompt::SaveFile, request.title, request.title, 0, {}, request});
    if (files_.empty()) {
        ADD_FAILURE() << "unscripted save chooser: " << request.title.toStdString();
        return {};
    }
    QStringList f = files_.front();
    files_.pop_front();
    // value(0) gives an empty string for an empty list, which is how a cancelled chooser is
    // scripted; names after the first are dropped.
    return f.value(0);
}

QString ScriptedDialogs::chooseFolder(const QString &title, const QString &startDir)
{
    prompts_.push_back({Prompt::Folder, title, title, 0, startDir, {}});
    if (folders_.empty()) {
        ADD_FAILURE() << "unscripted folder chooser: " << title.toStdString();
        return {};
    }
    QString f = folders_.front();
    folders_.pop_front();
    return f;
}

int ScriptedDialogs::showModal(QDialog &dialog)
{
    // A window without an object name is recorded under its class name, so the prompt can still be
    // identified.
    const QString name = dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                                       : dialog.objectName();
    prompts_.push_back({Prompt::Modal, name, dialog.windowTitle(), 0, {}, {}});
    if (modals_.empty()) {
        ADD_FAILURE() << "unscripted modal window: " << name.toStdString();
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a modal window opened from inside `drive` gets the
    // next entry and not this one again.
    auto drive = std::move(modals_.front());
    modals_.pop_front();
    dialog.show();
    const int result = drive(dialog);
    dialog.hide();
    // Makes dialog.result() agree with the returned value for callers that read it afterwards.
    dialog.setResult(result);
    return result;
}

} // namespace testing_support
