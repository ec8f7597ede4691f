#pragma once
// The suite's folder chooser, "Select Dir": the drives (the user's home
// folder and the browsable mounts) above the folders of the current one, with
// buttons to make a folder inside it, to remove it when empty, to accept and
// to cancel. SelectDir shows it modally through the dialogs seam and answers
// the chosen folder, or an empty text. "&Ok" takes the folder highlighted in
// the list (the open one until another is highlighted), and the line under
// the list names it.
#include <QDialog>
#include <QString>

#include "shell/ui/translatable.h"

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

class frmExportFile : public QDialog, public Translatable {
    Q_OBJECT
public:
    static constexpr int PathRole = Qt::UserRole + 1;

    explicit frmExportFile(QWidget *parent = nullptr);
    ~frmExportFile() override;

    // Opens on `Path` when it is a folder, else on the current folder.
    QString SelectDir(const QString &Path = {});
    void Translate() override;
    // A caption of the caller's ("Target folder") in place of "Select Dir".
    void setTitle(const QString &title);

    // The folder open in the list.
    QString Path() const { return path_; }
    void setPath(const QString &folder);
    // The folder "&Ok" takes: the highlighted one, else the open one.
    QString ChosenFolder() const;

    QComboBox *Drives = nullptr;
    QTreeWidget *Dirs = nullptr;
    QLabel *lblChosen = nullptr;
    QPushButton *cmdCreate = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

public Q_SLOTS:
    void cmdCreate_Click();
    void cmdDelete_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillDrives();
    void Drives_Change(int index);
    void refreshDirs();
    void openItem(QTreeWidgetItem *item);
    void showChosen();
    void message(const char *key, const char *english);

    QString result_;
    QString path_;
    QString title_;
};

// A name "&New" accepts: one folder name (no "/", not "." or "..", no NUL).
bool IsFolderName(const QString &name);
