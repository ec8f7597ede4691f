/*
 * Lets the user pick, make or remove a folder and hands the choice back from a modal run. The open
 * folder, path_, changes only in setPath, which also selects the matching drive and rebuilds the
 * list, so the three stay in step. The highlighted row is a separate state: ChosenFolder reads it,
 * and Ok, New and Delete all act on that answer. result_ carries the choice out of the dialog and
 * stays empty unless Ok was pressed.
 */
#include "shell/ui/frmExportFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/twips.h"
#include "platform/ui/fixed_dialog.h"
#include "shell/translation.h"
#include "shell/ui/folder_images.h"

namespace {

const QString kSection = QStringLiteral("SelectDir");

// Drops a trailing "/" and resolves "." and "..", so "/home/a/../b/" becomes "/home/b"; setPath's
// prefix test relies on this form. Symbolic links are not followed.
QString cleanFolder(const QString &path)
{
    return QDir::cleanPath(path);
}

// The empty answer at the top ends the walk in refreshDirs and keeps cmdDelete_Click from removing
// "/". From "/home/b" the steps are "/home", "/" and empty.
QString parentOf(const QString &folder)
{
    if (folder == QLatin1String("/"))
        return {};
    const QString parent = QFileInfo(folder).path();
    // A path that is its own parent also counts as the top, or the walk would never end.
    return parent == folder ? QString() : parent;
}

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

} // namespace

bool IsFolderName(const QString &name)
{
    // QDir::mkdir takes a path, not just a name: "../x" would make a folder outside the chosen
    // one.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
           && !name.contains(QChar(0));
}

frmExportFile::frmExportFile(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportFile"));
    platform::MakeFixedDialog(*this);
    Drives = new QComboBox(this);
    Dirs = new QTreeWidget(this);
    Dirs->setObjectName(QStringLiteral("Dirs"));
    Dirs->setHeaderHidden(true);
    Dirs->setRootIsDecorated(false);
    Dirs->setItemsExpandable(false);
    Dirs->setIndentation(12);
    // Every level is always open: no expand buttons.
    Dirs->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    lblChosen = new QLabel(this);
    lblChosen->setObjectName(QStringLiteral("lblChosen"));
    lblChosen->setTextFormat(Qt::PlainText);
    lblChosen->setMinimumWidth(1); // a long path is elided, never widens the dialog
    // The text is cut to the label's width, which changes when the layout is applied, so each
    // resize has to cut it anew.
    lblChosen->installEventFilter(this);
    cmdCreate = new QPushButton(this);
    cmdDelete = new QPushButton(this);
    cmdOk = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdOk->setDefault(true);
    // An auto-default button takes over Enter when it gets the focus; without that, Enter stays
    // with Ok.
    for (QPushButton *b : {cmdCreate, cmdDelete, cmdCancel})
        b->setAutoDefault(false);

    auto *lists = new QVBoxLayout;
    lists->addWidget(Drives);
    lists->addWidget(Dirs, 1);
    lists->addWidget(lblChosen);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdCreate);
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *top = new QHBoxLayout(this);
    top->addLayout(lists, 1);
    top->addLayout(buttons);
    setFixedSize(platform::pixelsFromTwips(6210), platform::pixelsFromTwips(5535));

    connect(cmdCreate, &QPushButton::clicked, this, &frmExportFile::cmdCreate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmExportFile::cmdDelete_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmExportFile::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExportFile::cmdCancel_Click);
    // This signal comes only from the user's choice, and also when the entry already shown is
    // picked again, which leads back to the drive's own folder.
    connect(Drives, &QComboBox::activated, this, &frmExportFile::Drives_Change);
    connect(Dirs, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { openItem(item); });
    connect(Dirs, &QTreeWidget::currentItemChanged, this, &frmExportFile::showChosen);

    if (parent)
        setWindowIcon(parent->window()->windowIcon());
    // The drives must be filled before setPath, which looks for the folder's drive among them.
    fillDrives();
    Translate();
    setPath(QDir::currentPath());
}

frmExportFile::~frmExportFile() = default;

void frmExportFile::Translate()
{
    const auto text = [](const char *key, const char *english) {
        return GetTranslation(kSection, QString::fromLatin1(key), QString::fromLatin1(english));
    };
    // A caller's title wins over the translation, also when the language changes later; an empty
    // one brings the default back.
    setWindowTitle(title_.isEmpty() ? text("SelectDir", "Select Dir") : title_);
    cmdCreate->setText(text("New", "&New"));
    cmdDelete->setText(text("Delete", "&Delete"));
    cmdOk->setText(text("Ok", "&Ok"));
    cmdCancel->setText(text("Cancel", "&Cancel"));
}

void frmExportFile::setTitle(const QString &title)
{
    title_ = title;
    Translate();
}

void frmExportFile::fillDrives()
{
    const ImageList images = FolderTreeImages();
    Drives->clear();
    const QString home = cleanFolder(QDir::homePath());
    Drives->addItem(images.value(QStringLiteral("desk")), home, home);
    for (const platform::drives::Drive &d : platform::drives::browsableDrives()) {
        const QString folder = cleanFolder(d.folder);
        // A drive labelled "Backup" reads "Backup (/mnt/backup)"; the code works with the folder
        // kept as the item's data, never with this text.
        const QString text = d.label.isEmpty() ? folder : d.label + QStringLiteral(" (") + folder + u')';
        Drives->addItem(images.value(DriveImageKey(d.type)), text, folder);
    }
}

void frmExportFile::Drives_Change(int index)
{
    const QString folder = Drives->itemData(index).toString();
    // A drive can go away or be unreadable after the list was filled. The box already shows the
    // new entry by now, so setPath is what turns it back.
    if (!isFolder(folder) || !QFileInfo(folder).isReadable()) {
        message("DeviceUnavailable", "Device Unavailable");
        setPath(path_); // back to the folder open before
        return;
    }
    setPath(folder);
}

void frmExportFile::setPath(const QString &folder)
{
    // Anything but an existing absolute folder is ignored, and the open folder, drive and list
    // stay as they were.
    if (!isFolder(folder))
        return;
    path_ = cleanFolder(folder);
    // The drive list shows the drive that holds the folder: the longest one
    // that is a prefix of it.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < Drives->count(); ++i) {
        const QString drive = Drives->itemData(i).toString();
        // The added "/" keeps "/mnt/data" from holding "/mnt/database". The root needs its own
        // test, since adding to it would give "//", with which no cleaned path starts.
        const bool holds = drive == QLatin1String("/") || path_ == drive || path_.startsWith(drive + u'/');
        // For "/home/b/music", "/" matches with length 1 and "/home/b" with 7, so the latter wins.
        // Of two entries for the same folder the first stays, which favours the home folder.
        if (holds && drive.size() > bestLength) {
            best = i;
            bestLength = drive.size();
        }
    }
    {
        const QSignalBlocker quiet(Drives);
        // When no drive holds the folder, -1 leaves the box without a selection.
        Drives->setCurrentIndex(best);
    }
    refreshDirs();
}

void frmExportFile::refreshDirs()
{
    const ImageList images = FolderTreeImages();
    Dirs->clear();
    // The folders from the top down to the open one, each inside the one
    // before, then its subfolders inside it.
    QStringList chain;
    for (QString f = path_; !f.isEmpty(); f = parentOf(f))
        chain.prepend(f);
    QTreeWidgetItem *current = nullptr;
    // Items go under `current`, captured by reference: it moves one level down with each folder of
    // the chain, then stays on the open folder, so the subfolders become siblings inside it.
    const auto add = [&](const QString &folder, const QString &name, const char *image) {
        auto *item = current ? new QTreeWidgetItem(current, {name}) : new QTreeWidgetItem(Dirs, {name});
        item->setIcon(0, images.value(QString::fromLatin1(image)));
        item->setData(0, PathRole, folder);
        item->setToolTip(0, folder);
        return item;
    };
    // "/" is its own text because its file name is empty.
    for (const QString &f : std::as_const(chain))
        current = add(f, f == QLatin1String("/") ? f : QFileInfo(f).fileName(), "open");
    // Hidden folders are left out, and a folder that cannot be read simply shows no subfolders.
    const QStringList subfolders = QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : subfolders)
        add(path_ == QLatin1String("/") ? path_ + name : path_ + u'/' + name, name, "closed");
    Dirs->expandAll();
    // The open folder starts out highlighted, so a rebuild drops any earlier highlight and Ok
    // takes the open folder again.
    Dirs->setCurrentItem(current);
    if (current)
        Dirs->scrollToItem(current);
    showChosen();
}

QString frmExportFile::ChosenFolder() const
{
    const QTreeWidgetItem *highlighted = Dirs->currentItem();
    const QString folder = highlighted ? highlighted->data(0, PathRole).toString() : QString();
    return folder.isEmpty() ? path_ : folder;
}

bool frmExportFile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblChosen && event->type() == QEvent::Resize)
        showChosen();
    return QDialog::eventFilter(watched, event);
}

void frmExportFile::showChosen()
{
    const QString folder = ChosenFolder();
    // Cutting in the middle keeps both the start of the path and the last folder's name in view;
    // the tooltip has it whole.
    lblChosen->setText(lblChosen->fontMetrics().elidedText(folder, Qt::ElideMiddle, lblChosen->width()));
    lblChosen->setToolTip(folder);
}

void frmExportFile::openItem(QTreeWidgetItem *item)
{
    // setPath rebuilds the list and deletes `item` with it, so the path is copied out first and
    // the item must not be touched afterwards.
    if (item)
        setPath(item->data(0, PathRole).toString());
}

void frmExportFile::message(const char *key, const char *english)
{
    platform::MsgBox(GetTranslation(kSection, QString::fromLatin1(key), QString::fromLatin1(english)),
                     platform::vbOKOnly | platform::vbExclamation);
}

QString frmExportFile::SelectDir(const QString &Path)
{
    // Escape and the window's close button do not pass through cmdCancel_Click; clearing here
    // keeps an earlier choice from being returned then.
    result_.clear();
    if (!Path.isEmpty() && isFolder(Path))
        setPath(Path);
    platform::dialogs().showModal(*this);
    return result_;
}

void frmExportFile::cmdCreate_Click()
{
    // These three texts were never translated.
    const QString name = platform::InputBox(QStringLiteral("Type the name of the new folder"),
                                            QStringLiteral("Folder Name"), QStringLiteral("New Folder Name"));
    // Made inside the folder the line names, as Ok would take it; that
    // folder is opened so the new one shows among its subfolders.
    const QString inside = ChosenFolder();
    // An empty name makes nothing and shows no message, but the chosen folder is still opened
    // below.
    if (!name.isEmpty()) {
        if (!IsFolderName(name))
            message("NotAFolderName", "A folder name cannot hold \"/\" nor be \".\" or \"..\".");
        else if (!QDir(inside).mkdir(name))
            message("FolderNotCreated", "The folder could not be created.");
    }
    // The folder may have vanished while the name was being typed; the list of the open folder is
    // then just read again.
    if (isFolder(inside))
        setPath(inside);
    else
        refreshDirs();
}

void frmExportFile::cmdDelete_Click()
{
    // The folder the line names goes, as Ok would take it; only an empty
    // one, and the dialog stays open either way.
    const QString doomed = ChosenFolder();
    const QString parent = parentOf(doomed);
    // The root has no parent and is refused before rmdir is tried. rmdir itself fails on a folder
    // that holds anything, so an ancestor of the open folder cannot go either.
    if (parent.isEmpty() || !QDir(parent).rmdir(QFileInfo(doomed).fileName())) {
        message("FolderNotRemoved", "The folder could not be removed (it must be empty).");
        refreshDirs();
        return;
    }
    // The removed folder may have been the open one, so its parent is opened: removing
    // "/home/b/old" leads to "/home/b".
    setPath(parent);
}

void frmExportFile::cmdOk_Click()
{
    // The folder highlighted is the one the user means, not its parent that
    // happens to be open: Add Folder would catalogue the whole parent.
    result_ = ChosenFolder();
    accept();
}

void frmExportFile::cmdCancel_Click()
{
    result_.clear();
    reject();
}
