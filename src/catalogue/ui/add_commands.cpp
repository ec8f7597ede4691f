/*
 * Adds one MP3 file or one M3U playlist to the catalogue on a menu command, and removes playlists
 * for the window's menus. Each command asks for a file first and ends quietly when none is chosen.
 * The result of AddOrUpdateMP3 decides whether the tree is reloaded and which notice, report
 * record or mail offer follows. Playlists are rows of table Lists, and their tree nodes change
 * only after the SQL statement succeeded, so a failed statement leaves the tree as it was.
 */
#include "catalogue/ui/add_commands.h"

#include "catalogue/bug_mail.h"
#include "catalogue/integrity_report.h"
#include "catalogue/node_keys.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/main_menus.h"
#include "catalogue/ui/scan_commands.h"
#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "tags/catalogue_row.h"

namespace {

const QString kAddFile = QStringLiteral("submnuAddFile");
const QString kAddPlayList = QStringLiteral("submnuAddPlayList");
const QString kRemovePlayList = QStringLiteral("submnuRemovePlayList");
const QString kM3U = QStringLiteral("M3U");

// The name a playlist file proposes: its file name without ".m3u".
QString proposedName(const QString &file)
{
    const QString name = GetFileName(file);
    // The 4 is the length of ".m3u": "Mix.M3U" proposes "Mix", while "Mix.m3u8" has another ending
    // and stays whole.
    return name.endsWith(QLatin1String(".m3u"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

// The one file chosen; empty when the dialog was cancelled.
QString chooseOne(const platform::FileRequest &request)
{
    const QStringList chosen = platform::dialogs().openFiles(request);
    return chosen.isEmpty() ? QString() : chosen.first();
}

// Strips CR and LF in any mix from the end only, so "a\r\nb\r\n" becomes "a\r\nb". Text made up of
// breaks alone ends up empty, which also ends the loop.
QString withoutFinalLineBreaks(QString text)
{
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace

AddCommands::AddCommands(frmMain &window, ScanCommands &scan) : window_(window), scan_(scan)
{
    CommandRegistry &commands = window_.Commands();
    commands.setHandler(kAddFile, [this] { submnuAddFile_Click(); });
    commands.setHandler(kAddPlayList, [this] { submnuAddPlayList_Click(); });
    // The playlists change the tree the scan rebuilds at its end.
    commands.setOffWhileScanning(kAddPlayList);
    // No handler is set for this key here: the removal itself reaches RemovePlayList through the
    // remover handed to the menus below.
    commands.setOffWhileScanning(kRemovePlayList);
    window_.Menus().setPlayListRemover([this](const QString &name) { return RemovePlayList(name); });
}

AddCommands::~AddCommands()
{
    // The remover captures this object, so the menus must let go of it before the object is gone.
    window_.Menus().setPlayListRemover({});
}

void AddCommands::submnuAddFile_Click()
{
    platform::FileRequest request;
    request.filter = GetTranslation(QStringLiteral("TypesOfFile"), QStringLiteral("MP3Files"), QStringLiteral("MP3 Files")) +
                     QStringLiteral(" (*.mp3)|*.mp3");
    request.initialDir = platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory,
                                                 prefs::DefaultMP3Directory());
    request.title = GetTranslation(QStringLiteral("CommonDialogs"), QStringLiteral("MP3Select"),
                                   QStringLiteral("Select the MP3 file"));
    const QString file = chooseOne(request);
    if (file.isEmpty())
        return;

    QString reason;
    // The reason can be filled on success too, so the cases below look at it as well as at the
    // result.
    const int result = AddOrUpdateMP3(scan_.RowServices(), file, reason);
    switch (result) {
    case MP3AddedWithoutTags:
    case MP3Added:
        // The row count is checked first because an empty model has no valid index (0, 0) to
        // collapse.
        if (QAbstractItemModel *model = window_.TV->model(); model && model->rowCount() > 0)
            window_.TV->collapse(model->index(0, 0));
        window_.LoadTreeView(QString());
        // A file without tags always gets the fixed record kReportNoTags, while the user reads the
        // reason. A file added with tags is reported only if there is a reason, which then serves
        // as both notice and record.
        if (result == MP3AddedWithoutTags)
            reportAddedFile(file, reason, kReportNoTags);
        else if (!reason.isEmpty())
            reportAddedFile(file, reason, reason);
        break;
    case MP3Updated:
        break;
    default:
        // A full disk is no bug.
        if (platform::reasonIsDiskFull(reason)) {
            platform::MsgBox(WriteFailureMessage(withoutFinalLineBreaks(reason)),
                             platform::vbOKOnly | platform::vbExclamation);
            break;
        }
        // Line breaks are expanded after the translation lookup, so a "%0A" in a translated text
        // works like one in the default text.
        OfferBugMail(ExpandLineBreaks(GetTranslation(
                         QStringLiteral("Messages"), QStringLiteral("EmailError"),
                         QStringLiteral("The file could not be added. If you think this is a bug, please%0Asend me "
                                        "an email with the reason why it cannot be added%0A%0AWould you like to send "
                                        "me an email now?"))),
                     reason);
        break;
    }
}

// The notice comes before the write, so the user learns the reason even if the report cannot be
// written; that failure then gets a message of its own.
void AddCommands::reportAddedFile(const QString &file, const QString &reason, const QString &record)
{
    platform::MsgBox(withoutFinalLineBreaks(reason) + QStringLiteral("\n\nThe integrity report will be updated."),
                     platform::vbOKOnly);
    QString error;
    if (!AppendReportEntry(file, record, scan_.Now(), &error))
        platform::MsgBox(error, platform::vbOKOnly | platform::vbExclamation);
}

void AddCommands::submnuAddPlayList_Click()
{
    platform::FileRequest request;
    request.filter = QStringLiteral("WinAmp PlayList (*.m3u)|*.m3u");
    request.initialDir = AppFolder();
    request.title = GetTranslation(QStringLiteral("CommonDialogs"), QStringLiteral("PlayListFile"),
                                   QStringLiteral("Select the PlayList file"));
    const QString file = chooseOne(request);
    if (file.isEmpty())
        return;

    QString name;
    if (!platform::dialogs().inputBox(
            GetTranslation(QStringLiteral("InputBox"), QStringLiteral("NameThePlaylist"),
                           QStringLiteral("Type the name for this PlayList")),
            GetTranslation(QStringLiteral("InputBox"), QStringLiteral("NameThePlaylistTitle"),
                           QStringLiteral("PlayList's Name")),
            proposedName(file), &name) ||
        name.isEmpty())
        return;

    ADOclass &ADO = window_.ADO();
    const SQLResult taken = ADO.ExecuteSQL(QStringLiteral("SELECT COUNT(*)\rFROM Lists\rWHERE List_Name = ?"),
                                           SQLSelect, QVariantList{name}, QStringLiteral("?"));
    // COUNT(*) gives one row even when no name matches, so a missing row means the query failed.
    // Nothing is inserted then, as the name could not be checked.
    if (!ADO.SQLSucceded || !taken.recordset() || taken.recordset()->Eof())
        return;
    if (taken.recordset()->Value(0).toLongLong() > 0) {
        // The name is put in last, after the line breaks are expanded, so a "%0A" typed as part of
        // a playlist name is shown unchanged.
        QString text = ExpandLineBreaks(GetTranslation(
            QStringLiteral("Messages"), QStringLiteral("PlayListNameTaken"),
            QStringLiteral("There is a PlayList named \"$Name$\" already.%0AChoose another name for this PlayList.")));
        platform::MsgBox(text.replace(QLatin1String("$Name$"), name), platform::vbOKOnly | platform::vbExclamation);
        return;
    }
    // The INSERT names no columns, so the values must follow the column order of Lists: name, then
    // file path. Only the path is stored, not the playlist's entries.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES(?, ?)"), SQLInsert, QVariantList{name, file},
                   QStringLiteral("?"));
    // The node key must be built just as RemovePlayList builds it, from kListPrefix and the stored
    // name, or the removal would not find the node.
    if (ADO.SQLSucceded)
        window_.TV->nodes().add(GroupKey(GroupField::List), kListPrefix + name, name, kM3U);
}

bool AddCommands::RemovePlayList(const QString &name)
{
    ADOclass &ADO = window_.ADO();
    // The stored names are read before the delete because the match ignores letter case: a request
    // for "rock" can delete "Rock", whose node key carries the stored spelling. After the delete
    // those spellings could no longer be read.
    const SQLResult found = ADO.ExecuteSQL(QStringLiteral("SELECT List_Name\rFROM Lists\rWHERE List_Name = ?"),
                                           SQLSelect, QVariantList{name}, QStringLiteral("?"));
    const ado::RecordsetPtr &rows = found.recordset();
    if (!ADO.SQLSucceded || !rows)
        return false;
    QStringList names;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
        names << rows->Value(0).toString();
    ADO.ExecuteSQL(QStringLiteral("DELETE FROM Lists WHERE List_Name = ?"), SQLDelete, QVariantList{name},
                   QStringLiteral("?"));
    if (!ADO.SQLSucceded)
        return false;
    for (const QString &removed : std::as_const(names))
        window_.TV->nodes().remove(kListPrefix + removed);
    // A name without rows also ends here with true: the delete then has nothing to remove and no
    // node is touched.
    return true;
}
