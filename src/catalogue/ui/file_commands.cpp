/*
 * Runs the commands on song files for the menu and the popups. Those that work on a list read the
 * "Path" cell of its selected rows: the menu ones from the catalogue list, the popup ones from the
 * list PopupList picks, and both kinds meet in shared methods such as RenameFile and
 * ExportSelectedFiles. A rename goes to the disk first, then to the MP3s table, then to the rows
 * shown, and each step depends on the one before. An export works from a list of paths taken at
 * its start, because it runs the event loop between files, and gathers its failures into one
 * message.
 */
#include "catalogue/ui/file_commands.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include "catalogue/file_export.h"
#include "catalogue/list_generator.h"
#include "catalogue/node_keys.h"
#include "catalogue/ui/song_actions.h"
#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "platform/file_moves.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/ui/keyed_list.h"
#include "shell/app_settings.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "shell/write_failure.h"
#include "tags/catalogue_row.h"
#include "tags/mp3info.h"
#include "tags/rewrite_files.h"

namespace {

const QString kPath = QStringLiteral("Path");
// How often a long export shows its progress, in milliseconds.
constexpr qint64 kProgressEveryMs = 50;
// AddMP3's Disk_Label for a file on no CD.
const QString kNoDisk = QStringLiteral("<NULL>");

// Both literals are read as Latin-1, so an English text with characters outside it would come out
// garbled.
QString message(const char *key, const char *english)
{
    return GetTranslation(QStringLiteral("Messages"), QLatin1String(key), QLatin1String(english));
}

QString cannotRename()
{
    return message("CannotRename", "The file could not be renamed.");
}

void tellCannotRename(const QString &reason)
{
    platform::MsgBox(cannotRename() + QStringLiteral("\n\n") + reason, platform::vbOKOnly | platform::vbExclamation);
}

// Whether the file of that name in the export's folder may be replaced, as
// Shuttlebox asks: No unless the user says Yes.
bool mayOverwrite(const QString &name)
{
    // The line breaks are expanded before the name goes in, so a file name that itself holds "%0A"
    // is shown unchanged.
    const QString question = ExpandLineBreaks(message("OverwriteExported",
                                                      "The file '$File$' already exists in the target folder.%0A"
                                                      "Do you want to overwrite it?"))
                                 .replace(QStringLiteral("$File$"), name);
    return platform::MsgBox(question, platform::vbYesNo | platform::vbDefaultButton2 | platform::vbInformation)
           == platform::vbYes;
}

void tellNotDuplicated(const QString &reason)
{
    platform::MsgBox(QStringLiteral("The MP3 could not be duplicated.\n\nReason:\n") + reason, platform::vbOKOnly,
                     QStringLiteral("Error"));
}

// Clears the export's mark on every way out.
class ExportMark {
public:
    // Keeps a reference, so the flag must outlive this object.
    explicit ExportMark(bool &mark) : mark_(mark) { mark_ = true; }
    ~ExportMark() { mark_ = false; }

private:
    bool &mark_;
};

} // namespace

QString NewFileNameProblem(const QString &name)
{
    // RenameFile appends the name to the old folder, so "sub/a.mp3" would move the file instead of
    // renaming it.
    if (name.contains(u'/') || name.contains(u'\\'))
        return QStringLiteral("A new name is a name in the file's own folder: it cannot hold \"/\" or \"\\\".");
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("A file name cannot hold a line break or another control character.");
    }
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" names a folder, not a file.").arg(name);
    // An empty name is refused here too, though RenameFile has already turned it away as a
    // cancelled prompt.
    if (TrimBlanks(name).isEmpty())
        return QStringLiteral("A file name cannot be blanks alone.");
    return {};
}

// files_ starts on the system's file access and is used without a null check; songs_ stays null
// until setSongActions, so openTagEditor tests it.
FileCommands::FileCommands(ADOclass &ado, platform::KeyedListView &list, BrowsingState &state)
    : ado_(ado), LV(list), state_(state), files_(&tags::systemFiles())
{
}

platform::KeyedListView &FileCommands::PopupList() const
{
    // The hook is asked on each call, because the result list exists only while the search window
    // does. Without the popup flag, the hook or that list, the catalogue list stands in.
    platform::KeyedListView *search = state_.PopupFromSearch && searchList ? searchList() : nullptr;
    return search ? *search : LV;
}

QString FileCommands::SelectedPath(const platform::KeyedListView &list)
{
    const int row = list.selectedRow();
    // No selection and a row without a "Path" cell both give an empty string, which the commands
    // take as nothing to do.
    return row < 0 ? QString() : list.rows().cell(row, kPath).value_or(QString());
}

void FileCommands::openTagEditor(const QString &path)
{
    if (!path.isEmpty() && songs_)
        songs_->OpenTagEditor(path);
}

// ---- duplicate -------------------------------------------------------------

void FileCommands::submnuDuplicateEntry_Click()
{
    const QString path = SelectedPath(LV);
    if (path.isEmpty())
        return;
    QString reason;
    // An unreadable file would give a row of empty values: no copy of anything.
    if (!files_->openForReading(path, reason)) {
        tellNotDuplicated(QStringLiteral("'%1' could not be read: %2").arg(path, reason));
        return;
    }
    // Title, album and the other values come from the file's tags, not from the source row; only
    // the disk is looked up in the catalogue.
    const ID3v2Info v2 = CatalogueTagValues(ReadMP3Info(path, false));
    QString artists;
    if (!platform::dialogs().inputBox(QStringLiteral("Type the names of the artists"), QStringLiteral("Artist' Names"),
                                      v2.Artist, &artists)
        || artists.isEmpty())
        return;

    // The copy belongs to the source row's CD: its ID as the catalogue holds
    // it, not the description the list shows.
    const SQLResult source = ado_.ExecuteSQL(QStringLiteral("SELECT Disk_Label FROM MP3s WHERE Path = ?"), SQLSelect,
                                             QVariantList{path}, QStringLiteral("?"));
    const ado::RecordsetPtr &row = source.recordset();
    // A query that failed stops here. One that ran but found no row, or a null label, goes on with
    // kNoDisk.
    if (!ado_.SQLSucceded || !row) {
        tellNotDuplicated(ado_.Reason);
        return;
    }
    QVariant disk = kNoDisk;
    if (!row->Eof() && !ado::IsNull(row->Value(0)))
        disk = row->Value(0);
    // The values are bound by position, so their order must match AddMP3's parameters. The path is
    // the source's own: the duplicate is a second row for the same file, and nothing is copied on
    // disk.
    ado_.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert,
                    QVariantList{v2.Title, artists, v2.Album, v2.Year, v2.Comment, GenreName(v2.Genre), v2.Lyrics,
                                 path, disk, 1},
                    QStringLiteral("?"));
    if (ado_.SQLSucceded)
        platform::MsgBox(QStringLiteral("The MP3 was duplicated correctly"), platform::vbOKOnly,
                         QStringLiteral("Success"));
    else
        tellNotDuplicated(ado_.Reason);
}

// ---- rename ----------------------------------------------------------------

void FileCommands::submnuRename_Click()
{
    RenameFile(LV);
}

void FileCommands::PopRenameFile()
{
    RenameFile(PopupList());
}

void FileCommands::RenameFile(platform::KeyedListView &list)
{
    const QString oldPath = SelectedPath(list);
    if (oldPath.isEmpty())
        return;
    const QString oldName = GetFileName(oldPath);
    QString answer;
    // An unchanged name ends here without a message, so renameNew is never asked to move a file
    // onto itself.
    if (!platform::dialogs().inputBox(QStringLiteral("Type the name of the new file"), QStringLiteral("New Name"),
                                      oldName, &answer)
        || answer.isEmpty() || answer == oldName)
        return;
    if (const QString problem = NewFileNameProblem(answer); !problem.isEmpty()) {
        tellCannotRename(problem);
        return;
    }
    // Nothing is put between the two parts, so this relies on GetFolder keeping the final slash:
    // "/music/a.mp3" and the answer "b.mp3" give "/music/b.mp3".
    const QString newPath = GetFolder(oldPath) + answer;
    QString reason;
    if (!files_->renameNew(oldPath, newPath, reason)) {
        tellCannotRename(reason);
        return;
    }
    // The rows follow the file; rows that cannot follow take the file back,
    // so no row names a file that is not there.
    ado_.ExecuteSQL(QStringLiteral("UPDATE MP3s SET Path = ? WHERE Path = ?"), SQLUpdate,
                    QVariantList{newPath, oldPath}, QStringLiteral("?"));
    // The UPDATE matches on the path, so the rows of a song duplicated under other artists follow
    // the file together.
    if (!ado_.SQLSucceded) {
        // The database's reason comes first. If moving the file back fails as well, the message
        // adds the name the file now has, since the rows still hold the old one.
        QString why = ado_.Reason;
        QString back;
        if (!files_->renameNew(newPath, oldPath, back))
            why += QStringLiteral("\n\nThe file keeps its new name '%1': %2").arg(newPath, back);
        tellCannotRename(why);
        return;
    }
    renameRows(list, oldPath, newPath);
    // After a rename from the search list, the catalogue list may show the same file and needs the
    // change too. Comparing addresses avoids a second pass over the same list.
    if (&list != &LV)
        renameRows(LV, oldPath, newPath);
}

void FileCommands::renameRows(platform::KeyedListView &list, const QString &oldPath, const QString &newPath)
{
    platform::KeyedListModel &rows = list.rows();
    // The path is stored twice in a row: this lookup goes by the key, while SelectedPath reads the
    // cell. Both have to change together, or later commands would miss the row or use the old
    // path. A list that does not show the file is left alone.
    const int row = rows.findRow(kFileRowPrefix + oldPath);
    if (row < 0)
        return;
    rows.setCell(row, kPath, newPath);
    rows.setRowKey(row, kFileRowPrefix + newPath);
}

// ---- export ----------------------------------------------------------------

void FileCommands::submnuExport_Click()
{
    ExportSelectedFiles(LV);
}

void FileCommands::PopExportFile()
{
    ExportSelectedFiles(PopupList());
}

void FileCommands::ExportSelectedFiles(platform::KeyedListView &list)
{
    // The event loop runs during an export, so the command can be chosen again before the first
    // one ends; the second call is dropped.
    if (exporting_)
        return;
    ExportMark mark(exporting_);
    // The files are taken before the window answers again: a click on the
    // tree may fill the list anew while the export runs.
    QStringList paths;
    // A selected row without a path goes in as an empty string: it is not copied, but it still
    // counts in the total and moves the bar.
    for (int row = 0; row < list.rows().count(); ++row) {
        if (list.isRowSelected(row))
            paths << list.rows().cell(row, kPath).value_or(QString());
    }
    lastExportFolder_ = platform::dialogs().chooseFolder(QString(), lastExportFolder_);
    if (lastExportFolder_.isEmpty())
        return;
    QString folder = lastExportFolder_;
    // "/out//" becomes "/out", while "/" alone is kept because the size must exceed 1.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);

    const qint32 count = qint32(paths.size());
    if (export_.start)
        export_.start(count);
    auto panel = [this](const char *key, const QString &text) {
        if (export_.setPanel)
            export_.setPanel(QString::fromLatin1(key), text);
    };
    QStringList failures;
    // Targets finished in this run only; a later export starts with an empty set and asks about
    // files already in the folder.
    QSet<QString> written;
    {
        // The inner block ends the busy cursor before the message about failures opens.
        platform::BusyCursor busy;
        platform::yieldEvents();
        // The window is brought up to date a few times a second, not after
        // every file: painting the bar and the panels and running the events
        // costs about as much as copying a small file.
        QElapsedTimer sinceShown;
        bool show = true;
        for (qint32 i = 0; i < count; ++i) {
            const QString &path = paths[i];
            if (!path.isEmpty()) {
                if (show) {
                    panel("Playing", QStringLiteral("Exporting: ") + GetFileName(path));
                    // Shows the files finished before this one: the third of five reads "2/5".
                    panel("Blank", QStringLiteral("%1/%2").arg(i).arg(count));
                }
                if (const QString why = exportOne(path, folder, written); !why.isEmpty())
                    failures << QStringLiteral("%1: %2").arg(path, why);
            }
            // The timer is not valid until the first showing, so the first file is always shown,
            // and the last one too, so that the bar reaches the full count. The result also
            // decides whether the next file is named: if a file ends 20 ms after the last showing,
            // the following name is skipped.
            show = !sinceShown.isValid() || sinceShown.hasExpired(kProgressEveryMs) || i + 1 == count;
            if (show) {
                if (export_.setValue)
                    export_.setValue(i + 1);
                platform::yieldEvents();
                sinceShown.start();
            }
        }
        panel("Playing", QString());
        panel("Blank", QString());
    }
    platform::yieldEvents();
    if (!failures.isEmpty())
        platform::MsgBox(WriteFailureMessage(message("FilesNotExported", "These files could not be exported:")
                                             + QStringLiteral("\n\n") + failures.join(u'\n')),
                         platform::vbOKOnly | platform::vbExclamation);
}

QString FileCommands::exportOne(const QString &path, const QString &folder, QSet<QString> &written)
{
    // The root already ends in a slash, so "/" gives "/a.mp3" and "/out" gives "/out/a.mp3".
    const QString target = (folder == QLatin1String("/") ? folder : folder + u'/') + GetFileName(path);
    // Catches two selected songs of one name from different folders, "/a/x.mp3" and "/b/x.mp3". It
    // comes before the check on disk, or the user would be asked to overwrite the copy just made.
    if (written.contains(target))
        return QStringLiteral("a file of this name was exported to '%1' before it; that copy was kept.").arg(target);
    // A file exported into its own folder is there already; another file of
    // its name there is replaced only when the user says so (a song that
    // cannot be read is told as such, without the question).
    if (files_->exists(target) && files_->exists(path)) {
        // When the comparison gives no answer, the two count as different files and the user is
        // asked.
        if (platform::sameFile(path, target).value_or(false)) {
            // Recorded though nothing was copied, so a later song of the same name cannot replace
            // this original.
            written.insert(target);
            return {};
        }
        if (!mayOverwrite(GetFileName(path)))
            return QStringLiteral("a file of this name is in the folder '%1' already; it was kept.").arg(folder);
    }
    QString error;
    if (!ExportCopy(*files_, path, target, error))
        return error;
    // Reached only after a successful copy: a failed one leaves the name free for a later song in
    // the same run.
    written.insert(target);
    return {};
}

// ---- tag editor, lists -----------------------------------------------------

void FileCommands::showFileInfo(const QString &path)
{
    // Without a selection the command ends here, before the message about a missing file could
    // appear.
    if (path.isEmpty())
        return;
    // A song whose file is gone has nothing to show: the editor would read
    // nothing and show made-up facts of a file that is not there.
    if (!platform::fileFound(path)) {
        platform::MsgBox(message("SongFileNotFound", "The file '$File$' could not be found in the folder '$Folder$'.")
                             .replace(QStringLiteral("$File$"), GetFileName(path))
                             .replace(QStringLiteral("$Folder$"), QFileInfo(path).path()),
                         platform::vbOKOnly | platform::vbExclamation);
        return;
    }
    openTagEditor(path);
}

void FileCommands::submnuFileInfo_Click()
{
    // Only the menu command asks this hook; PopFileInfo goes straight to the file check.
    if (fileInfoEnabled && !fileInfoEnabled())
        return;
    showFileInfo(SelectedPath(LV));
}

void FileCommands::PopFileInfo()
{
    showFileInfo(SelectedPath(PopupList()));
}

void FileCommands::submnuTagEditor_Click()
{
    platform::FileRequest request;
    request.title = QStringLiteral("Select the MP3 file");
    request.filter = QStringLiteral("MP3 Files (*.mp3)|*.mp3");
    request.initialDir = platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory,
                                                 prefs::DefaultMP3Directory());
    // Only the first chosen file is opened. The path comes from the dialog, not from a row, so it
    // skips showFileInfo's check.
    const QStringList chosen = platform::dialogs().openFiles(request);
    if (!chosen.isEmpty())
        openTagEditor(chosen.first());
}

void FileCommands::submnuGenerateLists_Click()
{
    // Until a listing has been kept there is no statement to hand over, and the command does
    // nothing.
    if (state_.LastListSQL)
        SendToListGenerator(ado_, *state_.LastListSQL);
}
