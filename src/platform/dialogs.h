#pragma once
// The one seam between the code and the user's dialogs: message boxes, input
// boxes, file and folder choosers and the hourglass. Programs install the Qt
// implementation (platform/ui); tests install a scripted double that answers
// from a script and records every prompt. No window calls QMessageBox or
// QFileDialog directly.
#include <QString>
#include <QStringList>

class QDialog;

namespace platform {

// Message-box styles and answers keep the values the programs were written with.
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum MsgAnswer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The answer a box gives when nobody can be asked: its default button.
MsgAnswer defaultAnswer(int style);

struct FileRequest {
    QString title;
    // "Description|*.mp3;*.m3u|All files|*.*", as the common dialog took it.
    QString filter;
    int filterIndex = 1;
    QString initialDir;
    QString fileName;
    bool multiSelect = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // An empty title means the program's own title.
    virtual int messageBox(const QString &prompt, int style = vbOKOnly, const QString &title = {}) = 0;
    // false when cancelled; `answer` holds the text typed.
    virtual bool inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                          QString *answer) = 0;
    // The chosen files; empty when cancelled.
    virtual QStringList openFiles(const FileRequest &request) = 0;
    virtual QString saveFile(const FileRequest &request) = 0;
    // The chosen folder; empty when cancelled.
    virtual QString chooseFolder(const QString &title, const QString &startDir) = 0;
    // Shows a window of the program's own modally and returns its result
    // (QDialog::Accepted or Rejected). Nobody to ask: Rejected, nothing shown.
    virtual int showModal(QDialog &dialog) { (void)dialog; return 0; }
    virtual void setBusy(bool busy) { (void)busy; }
};

// The dialogs currently installed; a non-interactive one (every box gives its
// default answer, every chooser is cancelled) when none is.
Dialogs &dialogs();

// Installs `d` for the scope's lifetime, restoring the previous one after.
class DialogsScope {
public:
    explicit DialogsScope(Dialogs &d);
    ~DialogsScope();
    DialogsScope(const DialogsScope &) = delete;
    DialogsScope &operator=(const DialogsScope &) = delete;

private:
    Dialogs *previous_;
};

// VB's MsgBox and InputBox through the installed dialogs.
int MsgBox(const QString &prompt, int style = vbOKOnly, const QString &title = {});
QString InputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});

} // namespace platform
