#pragma once
// The preferences of Tunedeck: the MP3 folder (chosen in a folder tree with
// its files beside it, or typed), emptying the table before a scan, the
// automatic behaviours, the tag-editing options and which groupings the
// catalogue tree shows. Apply writes every setting it shows, updates the
// AppSettings in use and asks the catalogue window, through signals, for a
// rescan when the folder changed and for the groupings whose box changed.
// One instance per opening, shown modally through the dialogs seam.
#include <QDialog>
#include <array>

#include "shell/app_settings.h"
#include "shell/ui/cDirTree.h"
#include "shell/ui/translatable.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class frmPref : public QDialog, public Translatable, public DirTreeHost {
    Q_OBJECT
public:
    static constexpr int kGroupings = 9;

    explicit frmPref(AppSettings &settings, QWidget *parent = nullptr);
    ~frmPref() override;

    void Translate() override;
    // The handler of the folder tree's ChangePath.
    void DirTree_ChangePath();

    // The chosen folder: what Apply saves as "MP3 Directory".
    QString DirListPath() const { return dirListPath_; }
    cDirTree &DirTree() { return dirTree_; }

    // DirTreeHost
    ImageList &ImgDirTree() override { return images_; }
    QTreeWidget *LV() override { return LV_; }

    QGroupBox *frmAutomatic = nullptr;
    QCheckBox *Reload = nullptr;
    QCheckBox *chkAutoShow = nullptr;
    QCheckBox *chkAutoCheck = nullptr;
    QGroupBox *frmEditingTags = nullptr;
    QCheckBox *chkDoBackUp = nullptr;
    QCheckBox *chkUpdateDB = nullptr;
    QGroupBox *frmSeekBy = nullptr;
    std::array<QCheckBox *, kGroupings> LoadTreeOpt{};
    QGroupBox *frmMP3 = nullptr;
    QLineEdit *txtPath = nullptr;
    QTreeWidget *tvwDirTree = nullptr;
    QCheckBox *chkDeleteTable = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdCancel = nullptr;

Q_SIGNALS:
    // The catalogue window's rescan of the MP3 folder (AppSettings already
    // holds the new folder and "Delete Before Append" choice).
    void ListRefreshRequested(bool ShowProgress);
    // The catalogue window rebuilds its tree: every grouping for an empty
    // key, else the one grouping named ("Title", "ArtistAndAlbum", ...).
    void LoadTreeViewRequested(const QString &Key);
    // The catalogue window enables its tree and list again.
    void TreeAndListEnableRequested();

public Q_SLOTS:
    void cmdApply_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void setDirListPath(const QString &path);
    void txtPath_KeyPress();
    void ExpandToPath(const QString &Path);
    bool isDriveRoot(const QString &path) const;
    void deviceUnavailable();
    bool eventFilter(QObject *watched, QEvent *event) override;

    AppSettings &settings_;
    ImageList images_;
    QTreeWidget *LV_ = nullptr;
    cDirTree dirTree_;
    QString dirListPath_;
    bool applying_ = false;
};

// A folder the preferences can take: an absolute path to a folder that can be listed.
bool IsReadableFolder(const QString &path);
