#pragma once
// The dialogs double: answers from a script, records every prompt. A prompt
// with no scripted answer fails the test and gets the box's default answer.
#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "platform/dialogs.h"

namespace testing_support {

struct Prompt {
    enum Kind { Message, Input, OpenFiles, SaveFile, Folder, Modal } kind;
    QString text;  // the prompt, the chooser's title, or a modal window's object name
    QString title;
    int style = 0; // message boxes only
    QString defaultText;
    platform::FileRequest request;
};

class ScriptedDialogs final : public platform::Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers, used in order of the prompts that take them.
    ScriptedDialogs &answer(int button);              // next message box
    ScriptedDialogs &type(const QString &text);        // next input box, OK
    ScriptedDialogs &cancelInput();                    // next input box, Cancel
    ScriptedDialogs &choose(const QStringList &files); // next open/save chooser (empty = cancel)
    ScriptedDialogs &chooseFolder(const QString &dir); // next folder chooser (empty = cancel)
    // Next modal window: `drive` gets the window, shown (not executed), and
    // returns its result (QDialog::Accepted or Rejected); the window is hidden after.
    ScriptedDialogs &modal(std::function<int(QDialog &)> drive);
    // Every unscripted message box gets its default answer without failing.
    ScriptedDialogs &allowUnscriptedMessages(bool allow = true);

    const std::vector<Prompt> &prompts() const { return prompts_; }
    QStringList messages() const; // the texts of every message box shown
    int busyDepth() const { return busy_; }
    bool scriptUsedUp() const;

    int messageBox(const QString &prompt, int style, const QString &title) override;
    bool inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                  QString *answer) override;
    QStringList openFiles(const platform::FileRequest &request) override;
    QString saveFile(const platform::FileRequest &request) override;
    QString chooseFolder(const QString &title, const QString &startDir) override;
    int showModal(QDialog &dialog) override;
    void setBusy(bool busy) override { busy_ += busy ? 1 : -1; }

private:
    std::deque<int> buttons_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<QStringList> files_;
    std::deque<QString> folders_;
    std::deque<std::function<int(QDialog &)>> modals_;
    std::vector<Prompt> prompts_;
    bool allowUnscripted_ = false;
    int busy_ = 0;
    platform::DialogsScope scope_;
};

} // namespace testing_support
