/*
 * Edits the program's settings in one fixed-size dialog, with a folder tree for choosing the music
 * folder. Construction builds the controls with English captions, then Form_Load translates them,
 * reads the saved values and opens the tree at the saved folder. Tree clicks and typed paths both
 * end in setDirListPath, whose dirListPath_ holds the folder last accepted. Apply stores the
 * values, updates the shared AppSettings and emits signals for the work other windows must do.
 * While it runs, applying_ blocks a second Apply and keeps the window from being closed.
 */
#include "shell/ui/frmPref.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "platform/ui/fixed_dialog.h"
#include "shell/translation.h"
#include "shell/ui/folder_images.h"

namespace {

const QString kSection = QStringLiteral("Preferences");

// The grouping boxes: caption as designed, and the field name that is both
// their settings key ("Load " + tag) and the grouping LoadTreeView rebuilds.
struct Grouping {
    const char *caption;
    const char *tag;
};
// The row number links LoadTreeOpt[i] with settings_.LoadGroup[i], so rows cannot be reordered
// here alone; Translate also relies on the combined row being number 7. The doubled "&&" is how a
// check box shows a single ampersand.
constexpr Grouping kGroupingBoxes[frmPref::kGroupings] = {
    {"Title", "Title"},     {"Artist", "Artist"}, {"Album", "Album"},
    {"Year", "Year"},       {"Comment", "Comment"}, {"Genre", "Genre"},
    {"List", "List"},       {"Artist && Album", "ArtistAndAlbum"}, {"CD", "CD"},
};

bool preference(const QString &key, bool defaultValue)
{
    return GetFlag(prefs::kProgram, prefs::kPreferences, key, defaultValue);
}

void savePreference(const QString &key, const QCheckBox *box)
{
    SaveFlag(prefs::kProgram, prefs::kPreferences, key, box->isChecked());
}

} // namespace

// A relative path is refused, since it would depend on the current directory. On a folder, the
// execute permission is the right to enter it; read permission alone would list names without
// giving access to the files.
bool IsReadableFolder(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

frmPref::frmPref(AppSettings &settings, QWidget *parent)
    : QDialog(parent), settings_(settings), images_(FolderTreeImages())
{
    setObjectName(QStringLiteral("frmPref"));
    buildControls();
    Form_Load();
}

frmPref::~frmPref()
{
    // The view is a child widget that the base class deletes after this body, so the tree helper
    // is parted from it while it still exists.
    dirTree_.SetTV(nullptr);
}

void frmPref::buildControls()
{
    platform::MakeFixedDialog(*this);
    setWindowTitle(QStringLiteral("Preferences"));

    frmAutomatic = new QGroupBox(QStringLiteral("Automatic"), this);
    Reload = new QCheckBox(QStringLiteral("Generate DB at startup"), frmAutomatic);
    chkAutoShow = new QCheckBox(QStringLiteral("Show lyrics when song changes"), frmAutomatic);
    chkAutoCheck = new QCheckBox(QStringLiteral("Check for newer version at startup"), frmAutomatic);
    auto *automatic = new QVBoxLayout(frmAutomatic);
    for (QCheckBox *box : {Reload, chkAutoShow, chkAutoCheck})
        automatic->addWidget(box);

    frmEditingTags = new QGroupBox(QStringLiteral("Editing Tags"), this);
    chkDoBackUp = new QCheckBox(QStringLiteral("Back Files before editing"), frmEditingTags);
    chkUpdateDB = new QCheckBox(QStringLiteral("Update DB after editing"), frmEditingTags);
    auto *editing = new QVBoxLayout(frmEditingTags);
    editing->addWidget(chkDoBackUp);
    editing->addWidget(chkUpdateDB);

    frmSeekBy = new QGroupBox(QStringLiteral("Seek By"), this);
    auto *seek = new QGridLayout(frmSeekBy);
    for (int i = 0; i < kGroupings; ++i) {
        LoadTreeOpt[i] = new QCheckBox(QString::fromLatin1(kGroupingBoxes[i].caption), frmSeekBy);
        LoadTreeOpt[i]->setProperty("Tag", QString::fromLatin1(kGroupingBoxes[i].tag));
        // Two columns, filled row by row: box 7 lands in row 3, column 1.
        seek->addWidget(LoadTreeOpt[i], i / 2, i % 2);
    }

    frmMP3 = new QGroupBox(QStringLiteral("MP3 Directory"), this);
    txtPath = new QLineEdit(frmMP3);
    // Lets eventFilter see Enter before the line edit and the dialog do.
    txtPath->installEventFilter(this);
    // Created without a parent; the splitter takes ownership of both views when they are added.
    tvwDirTree = new QTreeWidget;
    LV_ = new QTreeWidget;
    LV_->setObjectName(QStringLiteral("LV"));
    tvwDirTree->setObjectName(QStringLiteral("tvwDirTree"));
    // Whole names, with a scroll bar, rather than names cut short.
    for (QTreeWidget *view : {tvwDirTree, LV_}) {
        view->header()->setStretchLastSection(false);
        view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    LV_->setRootIsDecorated(false);
    auto *split = new QSplitter(Qt::Horizontal, frmMP3);
    split->addWidget(tvwDirTree);
    split->addWidget(LV_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    tvwDirTree->setIndentation(12);
    split->setChildrenCollapsible(false);
    chkDeleteTable = new QCheckBox(QStringLiteral("Delete table before append"), frmMP3);
    auto *mp3 = new QVBoxLayout(frmMP3);
    mp3->addWidget(txtPath);
    mp3->addWidget(split, 1);
    mp3->addWidget(chkDeleteTable);

    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // In a dialog, push buttons are auto-default by themselves, and Enter in another control could
    // then press one of them.
    cmdOK->setAutoDefault(false);
    cmdApply->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmPref::cmdOk_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmPref::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPref::cmdCancel_Click);

    auto *leftSide = new QWidget(this);
    auto *left = new QVBoxLayout(leftSide);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(frmAutomatic);
    left->addWidget(frmEditingTags);
    left->addWidget(frmSeekBy);
    left->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {cmdOK, cmdApply, cmdCancel})
        buttons->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addWidget(frmMP3, 1);
    right->addLayout(buttons);
    auto *top = new QHBoxLayout(this);
    top->addWidget(leftSide);
    top->addLayout(right, 1);
    // The options take the width their English captions need, in every
    // language: a translation whose captions fit leaves the folder tree and
    // its files as wide as in English; one that does not widens them whole.
    leftSide->setMinimumWidth(leftSide->sizeHint().width());
    // At 15 twips to a pixel this is 615 by 432. As the total width is fixed, every pixel the
    // options need more is taken from the folder side.
    setFixedSize(platform::pixelsFromTwips(9225), platform::pixelsFromTwips(6480));
}

// The order matters from the tree onward: the saved folder is set first, then the tree is
// connected and loaded, and the folder is set again after that.
void frmPref::Form_Load()
{
    Translate();
    Reload->setChecked(preference(prefs::kRefreshAtStartUp, false));
    // A saved folder that is gone or cannot be read opens on the default one.
    const QString saved = platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory,
                                                  prefs::DefaultMP3Directory());
    setDirListPath(IsReadableFolder(saved) ? saved : prefs::DefaultMP3Directory());
    chkDoBackUp->setChecked(preference(prefs::kBackUpFiles, true));
    chkUpdateDB->setChecked(preference(prefs::kUpdateDBAfterEditing, true));
    chkAutoShow->setChecked(preference(prefs::kShowLyricsAutomatically, true));
    chkDeleteTable->setChecked(preference(prefs::kDeleteBeforeAppend, false));
    chkAutoCheck->setChecked(preference(prefs::kAutoCheckNewerVersion, false));
    // Each grouping has a key of its own, made from the prefix and its tag; with nothing saved,
    // all are on.
    for (QCheckBox *box : LoadTreeOpt)
        box->setChecked(preference(prefs::kLoadPrefix + box->property("Tag").toString(), true));

    dirTree_.SetTV(tvwDirTree);
    dirTree_.SetParent(this);
    dirTree_.ShowFiles = true;
    connect(&dirTree_, &cDirTree::ChangePath, this, &frmPref::DirTree_ChangePath);
    // A copy is needed, because loading the tree can raise ChangePath, which overwrites
    // dirListPath_.
    const QString chosen = dirListPath_;
    dirTree_.LoadTV(QString(), chosen);
    // The tree's own walk reports each folder it opens; the saved one stays chosen.
    setDirListPath(chosen);
    if (!isDriveRoot(chosen))
        ExpandToPath(chosen);
}

void frmPref::Translate()
{
    const auto text = [](const char *key, const char *english) {
        return GetTranslation(kSection, QString::fromLatin1(key), QString::fromLatin1(english));
    };
    setWindowTitle(text("Preferences", "Preferences"));
    frmAutomatic->setTitle(text("Automatic", "Automatic"));
    frmEditingTags->setTitle(text("EditingTags", "Editing Tags"));
    frmSeekBy->setTitle(text("SeekBy", "Seek By"));
    Reload->setText(text("GenerateDBAtStartup", "Generate DB at startup"));
    chkAutoShow->setText(text("ShowLyricsWhenSongChanges", "Show lyrics when song changes"));
    chkDoBackUp->setText(text("BackFilesbeforeEditing", "Back Files before editing"));
    chkUpdateDB->setText(text("UpdateDBAfterEditing", "Update DB after editing"));
    frmMP3->setTitle(text("MP3Directory", "MP3 Directory"));
    chkDeleteTable->setText(text("DeleteTableBeforeAppend", "Delete table before append"));
    cmdOK->setText(text("OkButton", "&Ok"));
    cmdCancel->setText(text("CancelButton", "&Cancel"));
    cmdApply->setText(text("ApplyButton", "&Apply"));
    chkAutoCheck->setText(text("AutoCheckForNewerVersion", "Check for newer version at startup"));
    const QString columns = QStringLiteral("ColumnHeaders");
    for (int i = 0; i < kGroupings; ++i) {
        // The English caption is both the lookup key and the fallback, shared with the column
        // headers' section.
        const QString caption = QString::fromLatin1(kGroupingBoxes[i].caption);
        LoadTreeOpt[i]->setText(GetTranslation(columns, caption, caption));
    }
    // Replaces what the loop just gave box 7: its caption is joined from the translated words for
    // artist and album, so no translation of the pair is needed.
    LoadTreeOpt[7]->setText(GetTranslation(columns, QStringLiteral("Artist"), QStringLiteral("Artist"))
                            + QStringLiteral(" && ")
                            + GetTranslation(columns, QStringLiteral("Album"), QStringLiteral("Album")));
}

// Keeps the member and the visible text in step, both in the form KeyOfPath returns. Apply saves
// the member, so typed text counts only once Enter has been pressed and the path accepted.
void frmPref::setDirListPath(const QString &path)
{
    dirListPath_ = cDirTree::KeyOfPath(path);
    txtPath->setText(dirListPath_);
}

// Both sides go through KeyOfPath, so two spellings that it maps to one key count as the same
// folder.
bool frmPref::isDriveRoot(const QString &path) const
{
    const QString key = cDirTree::KeyOfPath(path);
    for (const platform::drives::Drive &d : platform::drives::browsableDrives())
        if (cDirTree::KeyOfPath(d.folder) == key)
            return true;
    return false;
}

void frmPref::deviceUnavailable()
{
    platform::MsgBox(GetTranslation(QStringLiteral("Messages"), QStringLiteral("DeviceUnavailable"),
                                    QStringLiteral("Device Unavailable")),
                     platform::vbOKOnly);
}

// Takes over the folder chosen in the tree. On each early return the folder accepted before stays
// in force.
void frmPref::DirTree_ChangePath()
{
    QTreeWidgetItem *node = dirTree_.SelectedNode();
    if (!node)
        return;
    const QString key = cDirTree::Key(node);
    // The root node stands for no folder on disk.
    if (key == cDirTree::kRootKey)
        return;
    // A folder that has gone away is passed over; one that is there but
    // cannot be read is a device that is not available.
    if (!QFileInfo::exists(key))
        return;
    if (!IsReadableFolder(key)) {
        deviceUnavailable();
        return;
    }
    setDirListPath(key);
}

bool frmPref::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPath && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtPath_KeyPress();
            return true; // consumed: no default button, no beep
        }
    }
    // Everything else, other keys in the path field included, takes its normal course.
    return QDialog::eventFilter(watched, event);
}

void frmPref::txtPath_KeyPress()
{
    const QString typed = txtPath->text().trimmed();
    if (!IsReadableFolder(typed)) {
        deviceUnavailable();
        // Puts back the last accepted folder, so the field does not go on showing a path that was
        // refused.
        txtPath->setText(dirListPath_);
        return;
    }
    const QString path = cDirTree::KeyOfPath(typed);
    setDirListPath(path);
    ExpandToPath(path);
}

// Opens the tree down to a folder by clicking through its parents, then lists that folder's files
// beside it. The folder is accepted even if the tree has no node for it.
void frmPref::ExpandToPath(const QString &Path)
{
    const QString target = cDirTree::KeyOfPath(Path);
    // Each folder on the way is selected before it is clicked, so the
    // ChangePath it raises names that folder, and the walk ends on the target.
    const QStringList parts = target.split(u'/');
    // For "/mnt/music/rock" the parts are "", "mnt", "music" and "rock", and prefix becomes "/",
    // "/mnt", "/mnt/music" and "/mnt/music/rock" in turn. For "/" alone, the second, empty part is
    // skipped.
    QString prefix;
    for (int i = 0; i < parts.size(); ++i) {
        if (i == 0)
            prefix = QStringLiteral("/");
        else if (parts[i].isEmpty())
            continue;
        else
            prefix = prefix.endsWith(u'/') ? prefix + parts[i] : prefix + u'/' + parts[i];
        // A folder without a node of its own (a mount's parents when the
        // drive stands under My Computer) is passed over.
        if (QTreeWidgetItem *node = dirTree_.Nodes(prefix)) {
            dirTree_.setSelectedNode(node);
            dirTree_.TV_NodeClick(node);
        }
    }
    // Looked up only after the walk, whose clicks may have changed the tree. Parents are expanded
    // up to the top; the target itself is just selected and scrolled into view.
    if (QTreeWidgetItem *node = dirTree_.Nodes(target)) {
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        dirTree_.setSelectedNode(node);
        tvwDirTree->scrollToItem(node);
    }
    // Set again at the end, since the clicks on the way reported the parent folders as well.
    setDirListPath(target);
    LV_->clear();
    const QFileInfoList files =
        QDir(target).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        auto *row = new QTreeWidgetItem(LV_, {file.fileName()});
        // The key is the bare file name, not the full path.
        row->setData(0, cDirTree::KeyRole, file.fileName());
    }
}

// The slots behind the signals may take long and let further events in, hence the flag and the
// disabled buttons. Settings are updated before the signal that depends on them, so that a slot
// reads the new values.
void frmPref::cmdApply_Click()
{
    if (applying_)
        return;
    applying_ = true;
    for (QPushButton *b : {cmdApply, cmdOK, cmdCancel})
        b->setEnabled(false);
    using namespace prefs;
    // Copied, so that the folder saved further down is the one compared here, even if the
    // selection changes during the signals.
    const QString folder = dirListPath_;
    // Another spelling is another folder: letter case counts.
    if (cDirTree::KeyOfPath(settings_.MP3Directory) != folder) {
        settings_.MP3Directory = folder;
        // Set ahead of the other options because the refresh requested next may need it. The list
        // is refreshed first, then the tree, with an empty name instead of a single grouping.
        settings_.DeleteBeforeAppend = chkDeleteTable->isChecked();
        Q_EMIT ListRefreshRequested(false);
        Q_EMIT LoadTreeViewRequested(QString());
    }
    savePreference(kRefreshAtStartUp, Reload);
    platform::settings::save(kProgram, kPreferences, kMP3Directory, folder);
    savePreference(kBackUpFiles, chkDoBackUp);
    savePreference(kUpdateDBAfterEditing, chkUpdateDB);
    savePreference(kShowLyricsAutomatically, chkAutoShow);
    savePreference(kDeleteBeforeAppend, chkDeleteTable);
    savePreference(kAutoCheckNewerVersion, chkAutoCheck);
    settings_.BackUpFiles = chkDoBackUp->isChecked();
    settings_.UpdateDBAfterEditing = chkUpdateDB->isChecked();
    settings_.ShowLyricsAutomatically = chkAutoShow->isChecked();
    settings_.DeleteBeforeAppend = chkDeleteTable->isChecked();
    settings_.AutoCheck = chkAutoCheck->isChecked();
    for (int i = 0; i < kGroupings; ++i) {
        const QString tag = LoadTreeOpt[i]->property("Tag").toString();
        const bool on = LoadTreeOpt[i]->isChecked();
        savePreference(kLoadPrefix + tag, LoadTreeOpt[i]);
        // Only a changed grouping asks for a reload: switching off Year and Genre emits two
        // signals, "Year" and then "Genre", while an untouched box is merely saved again.
        if (on != settings_.LoadGroup[size_t(i)]) {
            settings_.LoadGroup[size_t(i)] = on;
            Q_EMIT LoadTreeViewRequested(tag);
        }
    }
    for (QPushButton *b : {cmdApply, cmdOK, cmdCancel})
        b->setEnabled(true);
    applying_ = false;
    // Emitted on every Apply, changed or not, and only once the flag is cleared, so a slot that
    // closes this window is not held back.
    Q_EMIT TreeAndListEnableRequested();
}

void frmPref::cmdOk_Click()
{
    // Returns when the directly connected slots are done, so the values are stored before the
    // window closes.
    cmdApply_Click();
    accept();
}

void frmPref::cmdCancel_Click()
{
    reject();
}

// Escape and Cancel both arrive here, so this one test holds back the two of them.
void frmPref::reject()
{
    // Not while Apply's rescan runs: the window must outlive it.
    if (!applying_)
        QDialog::reject();
}

// Closing through the window frame comes here first; the event has to be ignored explicitly, or
// the window would go away during Apply.
void frmPref::closeEvent(QCloseEvent *event)
{
    if (applying_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
