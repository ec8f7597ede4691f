#pragma once
#include "platform/dialogs.h"

namespace platform {

// The real dialogs: Qt's message, input and file dialogs, parented to the
// active window.
class QtDialogs : public Dialogs {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override;
    bool inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                  QString *answer) override;
    QStringList openFiles(const FileRequest &request) override;
    QString saveFile(const FileRequest &request) override;
    QString chooseFolder(const QString &title, const QString &startDir) override;
    int showModal(QDialog &dialog) override;
    void setBusy(bool busy) override;
};

// "Desc|*.mp3;*.m3u|All|*.*" as Qt's filter list ("Desc (*.mp3 *.m3u)", ...).
QStringList qtFilters(const QString &filter);

} // namespace platform
