#include "upgrade/upgrade_run.h"

#include <QFileInfo>

#include "platform/ado/connection.h"
#include "platform/ado/database_guard.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "shell/paths.h"
#include "shell/version.h"
#include "shell/write_failure.h"
#include "upgrade/old_rows.h"

using platform::MsgBox;
using platform::Presence;
using platform::RenameResult;

namespace {

const QString kNoTemplate = QStringLiteral("No file to update.");
const QString kConvert = QStringLiteral("The MP3s.mdb file wasn't found. Would you like to\n"
                                        "convert this 'To Upgrade.mdb' into the 'MP3s.mdb?");
const QString kTooOld = QStringLiteral("You need a newer \"Upgrade.exe\" to get this working correctly.\n"
                                       "The link to the downloads page has been pasted in the clipboard");
const QString kUnreadable = QStringLiteral(
    "The existing database (MP3s.mdb) could not be read. Would you like to overwrite it with the 'To Upgrade.mdb'\n"
    "version?\n\n(This will mean that you will lose all the information\nsaved on the MP3s.mdb database)");
const QString kDone = QStringLiteral("Done!");
const QString kNoCatalogue = QStringLiteral("MP3s.mdb is a database, but not a catalogue: it has no MP3s table.");
const QString kNotAllCopied = QStringLiteral("Some records could not be passed. It's recommended to copy them\n"
                                             "manually before renaming the file.");
const QString kInUse = QStringLiteral("MP3s.mdb is open in another program of the suite (Tunedeck, Reportscope, "
                                      "Browser or Listwright).\nClose it, then choose Retry to upgrade the catalogue.");

// The marker of the row statements, as they were always written.
const QString kRowMarker = QString(QChar(0x00B9));
const QString kRowInsert = QStringLiteral("INSERT INTO MP3s\rVALUES(¹, ¹, ¹, ¹, ¹, ¹, ¹, ¹, ¹)");
const QString kCDInsert = QStringLiteral("INSERT INTO CDs (CDLabel, CDDescription) VALUES(¹, ¹)");

// The user closes another program and tries again; never for ever.
constexpr int kMaxRetries = 100;

bool isOpen(const ado::RecordsetPtr &rows)
{
    return rows && rows->State() == ado::adStateOpen;
}

// Whether a read of the catalogue failed because the file is no readable
// catalogue: missing, no database at all, or one SQLite finds damaged. Only
// such a file is offered for overwriting. Any other failure (another program
// holds it, this user may not read or write it, the disk is full or fails)
// keeps a sound catalogue from being read now: it is told, and the file
// stays as it is.
bool unreadableCatalogue(const QString &reason)
{
    if (reason == QLatin1String("Not ValidDataBase"))
        return true;
    // A statement that met a damaged page: SQLite's own words.
    for (const char *sign : {"malformed", "file is not a database"}) {
        if (reason.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// SQLite's rule for the kind of value a declared column type keeps: numbers
// unless the type names text or raw bytes (or is left out).
bool numericColumn(const QString &declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return true;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("BLOB")) || type.trimmed().isEmpty())
        return false;
    return true;
}

QVariant orNull(const QVariant &value)
{
    return value.isValid() ? value : ado::Null();
}

// A failed step's message: the step, what it did, why it failed.
QString failureText(int step, const QString &what, const QString &cause)
{
    return QStringLiteral("The catalogue was not upgraded: step %1 (%2) failed.\n\n%3\n\nMP3s.mdb has not been changed.")
        .arg(QString::number(step), what, cause);
}

// The step that keeps the old catalogue, naming the backup it was to become.
QString keepingAs(const QString &backup)
{
    return QStringLiteral("keeping MP3s.mdb as %1").arg(QFileInfo(backup).fileName());
}

} // namespace

struct UpgradeRun::Transfer {
    qint64 rows = 0; // in the catalogue's MP3s table
    bool currentSchema = false;
    bool allCopied = true;
    qint64 rowsCopied = 0;
    qint64 CDsCopied = 0;
    qint64 listsCopied = 0;
};

UpgradeRun::UpgradeRun(platform::ProgressWindow &view, QString programVersion, UpgradeSteps &steps)
    : view_(view), programVersion_(std::move(programVersion)), steps_(steps), files_(AppFolder())
{
}

UpgradeRun::~UpgradeRun()
{
    // The guard's descriptors go last: closing them while a pooled handle of
    // this process still had the catalogue open would drop that handle's locks.
    ado::closeIdleDatabases();
}

UpgradeRun::End UpgradeRun::fail(int step, const QString &what, const QString &cause)
{
    MsgBox(WriteFailureMessage(failureText(step, what, cause)), platform::vbOKOnly | platform::vbCritical);
    return End::Failed;
}

std::optional<UpgradeRun::End> UpgradeRun::waitUntilFree(int step)
{
    for (int round = 0; round < kMaxRetries; ++round) {
        QString why;
        const std::optional<bool> used = guard_->usedElsewhere(&why);
        if (!used)
            return fail(step, QStringLiteral("looking for other programs that use MP3s.mdb"), why);
        if (!*used)
            return std::nullopt;
        if (MsgBox(kInUse, platform::vbRetryCancel | platform::vbExclamation) != platform::vbRetry)
            return End::Declined;
    }
    return End::Declined;
}

UpgradeRun::End UpgradeRun::run()
{
    QString error;
    // 1. The template.
    if (platform::presence(files_.templ) == Presence::Absent) {
        MsgBox(kNoTemplate, platform::vbOKOnly);
        return End::NoTemplate;
    }
    // 2. No catalogue: the template may become it.
    if (platform::presence(files_.catalogue) == Presence::Absent && MsgBox(kConvert, platform::vbYesNo) == platform::vbYes) {
        // Companions left without their database would be taken for the
        // template's own.
        for (const QString &orphan : presentCompanions(files_.catalogue)) {
            if (!steps_.remove(orphan, error))
                return fail(2, QStringLiteral("removing %1").arg(orphan), error);
        }
        if (steps_.rename(files_.templ, files_.catalogue, false, error) != RenameResult::Done)
            return fail(2, QStringLiteral("renaming 'To Upgrade.mdb' to MP3s.mdb"), error);
        steps_.syncFolder(files_.folder, error);
        return End::Converted;
    }
    guard_ = std::make_unique<ado::DatabaseGuard>(files_.catalogue);
    if (const auto end = waitUntilFree(3))
        return *end;

    // 3. The work copy, fresh: an earlier one's log would be replayed into it.
    ado::closeIdleDatabases();
    for (const QString &stale : QStringList{files_.work} + companionsOf(files_.work)) {
        if (platform::presence(stale) != Presence::Absent && !steps_.remove(stale, error))
            return fail(3, QStringLiteral("removing the earlier %1").arg(stale), error);
    }
    if (!steps_.copyNew(files_.templ, files_.work, error))
        return fail(3, QStringLiteral("copying 'To Upgrade.mdb' to 'New MP3s.mdb'"), error);

    // 4. The two databases.
    SetADOFields(oldADO_);
    SetADOFields(newADO_);
    newADO_.setDataBaseName(QStringLiteral("New MP3s"));

    // 6. Whether this program is new enough for the template.
    if (const auto end = checkVersion())
        return *end;

    // 7. The old catalogue, kept from other programs' writes from here on.
    bool songs = false;
    if (!hasTable(QStringLiteral("MP3s"), &songs))
        return unreadable();
    if (!songs)
        return overwrite(kNoCatalogue);
    const std::optional<bool> current = currentSchema();
    if (!current)
        return unreadable();
    if (!guard_->keepWritersOut(&error))
        return fail(7, QStringLiteral("keeping other programs from writing to MP3s.mdb"), error);
    if (const auto end = waitUntilFree(7))
        return *end;
    // The rows are read as they are carried over, never held all at once:
    // here they are only counted.
    const ado::RecordsetPtr counted =
        oldADO_.ExecuteSQL(QStringLiteral("SELECT COUNT(*) FROM MP3s"), SQLSelect).recordset();
    if (!isOpen(counted) || counted->Eof())
        return unreadable();
    return transfer(*current, counted->Value(0).toLongLong());
}

UpgradeRun::End UpgradeRun::unreadable()
{
    if (!unreadableCatalogue(oldADO_.Reason))
        return fail(7, QStringLiteral("reading MP3s.mdb"), oldADO_.Reason);
    return overwrite();
}

std::optional<UpgradeRun::End> UpgradeRun::checkVersion()
{
    const QString what = QStringLiteral("reading the UpgradeVersion of 'New MP3s.mdb'");
    const ado::RecordsetPtr rows =
        newADO_.ExecuteSQL(QStringLiteral("SELECT * FROM Validations"), SQLSelect, {}, QStringLiteral("?")).recordset();
    if (!isOpen(rows))
        return fail(6, what, newADO_.Reason);
    if (rows->Eof())
        return fail(6, what, QStringLiteral("The template has no Validations row."));
    const QString required = TextOf(rows->Value(QStringLiteral("UpgradeVersion"))).trimmed();
    if (required.isEmpty())
        return fail(6, what, QStringLiteral("The template has no UpgradeVersion."));
    if (!ParseVersion(required))
        return fail(6, what, QStringLiteral("The UpgradeVersion \"%1\" is not three numbers joined by \".\".").arg(required));
    if (!IsOlderVersion(required, programVersion_))
        return std::nullopt;

    const QString link = TextOf(rows->Value(QStringLiteral("URL2Check"))) + QStringLiteral("downloads.asp");
    platform::clipboard().setText(QString());
    platform::clipboard().setText(link);
    // The clipboard empties when the program ends: the link is shown too.
    MsgBox(kTooOld + QStringLiteral("\n\n") + link, platform::vbOKOnly);
    ado::closeIdleDatabases();
    QString ignored;
    steps_.remove(files_.work, ignored);
    return End::TooOld;
}

// True for the current schema (no DuplicatedEntry, a numeric Disk_Label),
// false for an old one; nullopt when the catalogue cannot be read at all.
std::optional<bool> UpgradeRun::currentSchema()
{
    const ado::RecordsetPtr columns =
        oldADO_.ExecuteSQL(QStringLiteral("SELECT name, type FROM pragma_table_info('MP3s')"), SQLSelect).recordset();
    if (!isOpen(columns))
        return std::nullopt;
    bool duplicates = false, numericLabel = false;
    for (columns->MoveFirst(); !columns->Eof(); columns->MoveNext()) {
        const QString name = columns->Value(0).toString();
        if (name.compare(QLatin1String("DuplicatedEntry"), Qt::CaseInsensitive) == 0)
            duplicates = true;
        else if (name.compare(QLatin1String("Disk_Label"), Qt::CaseInsensitive) == 0)
            numericLabel = numericColumn(columns->Value(1).toString());
    }
    return !duplicates && numericLabel;
}

bool UpgradeRun::hasTable(const QString &name, bool *exists)
{
    const ado::RecordsetPtr found =
        oldADO_
            .ExecuteSQL(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                        SQLSelect, name, QStringLiteral("?"))
            .recordset();
    if (!isOpen(found) || found->Eof())
        return false;
    *exists = found->Value(0).toLongLong() > 0;
    return true;
}

UpgradeRun::End UpgradeRun::overwrite(const QString &why)
{
    QString error, ignored;
    const int answer = MsgBox(why.isEmpty() ? kUnreadable : kUnreadable + QStringLiteral("\n\n") + why,
                              platform::vbYesNo | platform::vbDefaultButton2, QStringLiteral("Overwrite"));
    ado::closeIdleDatabases();
    if (answer != platform::vbYes) {
        steps_.remove(files_.work, ignored);
        return End::Declined;
    }
    const QString what = QStringLiteral("putting the template in MP3s.mdb's place");
    const std::optional<bool> used = guard_->usedElsewhere(&error);
    if (!used || *used)
        return fail(7, what, used ? QStringLiteral("Another program has MP3s.mdb open.") : error);
    if (const QStringList left = presentCompanions(files_.work); !left.isEmpty())
        return fail(7, what, QStringLiteral("%1 is still there.").arg(left.join(QLatin1String(", "))));

    const bool replacing = platform::presence(files_.catalogue) != Presence::Absent;
    QString backup;
    if (replacing) {
        if (!keepBackup(steps_, files_.catalogue, backup, error))
            return fail(7, keepingAs(backup), error);
        // Its log and journal belong to it: they go with the backup, and none
        // may stay for the new file to take as its own.
        for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")}) {
            const QString companion = files_.catalogue + suffix;
            if (platform::presence(companion) != Presence::Absent
                && steps_.rename(companion, backup + suffix, true, error) != RenameResult::Done)
                return fail(7, QStringLiteral("keeping %1 with %2").arg(companion, QFileInfo(backup).fileName()),
                            error);
        }
    }
    for (const QString &left : presentCompanions(files_.catalogue)) {
        if (!steps_.remove(left, error))
            return fail(7, QStringLiteral("removing %1").arg(left), error);
    }
    if (steps_.rename(files_.work, files_.catalogue, replacing, error) != RenameResult::Done)
        return fail(7, what, error);
    steps_.syncFolder(files_.folder, error);
    // The user's file is not lost: where it went is said.
    MsgBox(replacing ? kDone + QStringLiteral("\n\nThe old MP3s.mdb was kept as \"%1\".").arg(backup) : kDone,
           platform::vbOKOnly);
    return End::Overwritten;
}

UpgradeRun::End UpgradeRun::transfer(bool currentSchema, qint64 rows)
{
    // 8. The window, and the transfer in one transaction.
    view_.showWindow();
    view_.yield();
    Transfer t;
    t.rows = rows;
    t.currentSchema = currentSchema;
    CDs_.clear();
    QString error;
    // The work copy is this run's own until it takes the catalogue's place,
    // and nothing reads it meanwhile: a rollback journal keeps the
    // transaction as safe as the log does, and holds only the few pages the
    // template had. The log would take every page of a large catalogue twice,
    // once into the log and once back into the file. Where the journal
    // cannot be changed the log stays: slower, as safe.
    steps_.setJournal(newADO_, Journal::Rollback, error);
    // What every way out leaves is a catalogue in the log every program
    // opens it with.
    auto undo = [&] {
        newADO_.RollBackTrans();
        QString ignored;
        steps_.setJournal(newADO_, Journal::WriteAhead, ignored);
    };
    if (!newADO_.BeginTrans()) {
        const QString reason = newADO_.Reason;
        undo();
        return fail(9, QStringLiteral("starting the transfer into 'New MP3s.mdb'"), reason);
    }
    // A catalogue of the current schema keeps its disks as they are; an old
    // one names them by label, and each label becomes a CDs row.
    if (currentSchema && !carryCDs(t)) {
        undo();
        return End::Failed;
    }
    // The file's indexes of the songs are made again once every row is in,
    // in the same transaction: an index built from all the rows sorts them
    // once, where each row's insert would file its path into it at random.
    const QStringList indexes = setSongIndexesAside();
    if (!carryRows(t)) { // 9 and 10
        // The catalogue could not be read to its end: nothing is kept.
        undo();
        return unreadable();
    }
    for (const QString &index : indexes) {
        if (newADO_.ExecuteSQL(index, SQLOther); !newADO_.SQLSucceded) {
            const QString reason = newADO_.Reason;
            undo();
            return fail(10, QStringLiteral("indexing the rows copied to 'New MP3s.mdb'"), reason);
        }
    }
    if (!carryLists(t)) { // 11
        undo();
        return End::Failed;
    }

    // 12. The new database takes the catalogue's place only when it is whole.
    if (!t.allCopied) {
        // What was copied stays in the work copy, for the user to finish.
        if (!steps_.commit(newADO_, error))
            fail(12, QStringLiteral("committing the rows copied to 'New MP3s.mdb'"), error);
        QString ignored;
        steps_.setJournal(newADO_, Journal::WriteAhead, ignored);
        MsgBox(kNotAllCopied, platform::vbOKOnly);
        return End::NotAllCopied;
    }
    if (!steps_.commit(newADO_, error)) {
        undo();
        return fail(12, QStringLiteral("committing the rows to 'New MP3s.mdb'"), error);
    }
    if (!steps_.setJournal(newADO_, Journal::WriteAhead, error))
        return fail(12, QStringLiteral("giving 'New MP3s.mdb' the catalogue's write-ahead log"), error);
    if (!verify(t))
        return End::Failed;
    return swap();
}

void UpgradeRun::rejected(const QString &what, const QStringList &fields)
{
    QString text = what + QStringLiteral("\n\n") + fields.join(u'\n') + QStringLiteral("\n\ncould not be added");
    if (!newADO_.Reason.isEmpty())
        text += QStringLiteral("\n\n") + newADO_.Reason;
    MsgBox(text, platform::vbOKOnly);
}

bool UpgradeRun::carryCDs(Transfer &t)
{
    const ado::RecordsetPtr CDs = oldADO_.ExecuteSQL(QStringLiteral("SELECT * FROM CDs"), SQLSelect).recordset();
    if (!isOpen(CDs)) {
        fail(9, QStringLiteral("reading the CDs of MP3s.mdb"), oldADO_.Reason);
        return false;
    }
    for (CDs->MoveFirst(); !CDs->Eof(); CDs->MoveNext()) {
        const QVariant label = orNull(CDs->Value(QStringLiteral("CDLabel")));
        const QVariant name = orNull(CDs->Value(QStringLiteral("CDDescription")));
        newADO_.ExecuteSQL(QStringLiteral("INSERT INTO CDs (ID, CDLabel, CDDescription) VALUES(?, ?, ?)"), SQLInsert,
                           QVariantList{orNull(CDs->Value(QStringLiteral("ID"))), label, name}, QStringLiteral("?"));
        if (newADO_.SQLSucceded) {
            ++t.CDsCopied;
        } else {
            rejected(QStringLiteral("This CD:"), {QStringLiteral("Label:") + TextOf(label), QStringLiteral("Name:") + TextOf(name)});
            t.allCopied = false;
        }
    }
    return true;
}

QStringList UpgradeRun::setSongIndexesAside()
{
    // The work copy's own indexes (the template's), not the catalogue's.
    const ado::RecordsetPtr found =
        newADO_
            .ExecuteSQL(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'MP3s' "
                                       "AND sql IS NOT NULL"),
                        SQLSelect)
            .recordset();
    QStringList aside;
    for (; isOpen(found) && !found->Eof(); found->MoveNext()) {
        const QString name = found->Value(0).toString();
        const QString quoted = u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
        // An index that cannot be dropped stays, and takes each row as it comes.
        if (newADO_.ExecuteSQL(QStringLiteral("DROP INDEX ") + quoted, SQLOther); newADO_.SQLSucceded)
            aside << found->Value(1).toString();
    }
    newADO_.SQLSucceded = true;
    newADO_.Reason.clear();
    return aside;
}

bool UpgradeRun::carryRows(Transfer &t)
{
    if (t.rows == 0)
        return true;
    view_.setProgressValue(0);
    view_.setProgressMaximum(int(t.rows));
    // The columns by place, found at the first row: a catalogue has many rows.
    enum { Title, Artist, Album, Year, Comment, Genre, Lyrics, Path, Disk_Label, DuplicatedEntry, Columns };
    static const char *const names[Columns] = {"Title", "Artist", "Album", "Year",       "Comment",
                                               "Genre", "Lyrics", "Path",  "Disk_Label", "DuplicatedEntry"};
    int column[Columns];
    bool found = false;

    const QString total = QString::number(t.rows);
    int position = 0;
    // The window's events run at its own pace (view_.yield), not at each
    // statement, and the hourglass stays for the whole transfer.
    const platform::BusyCursor busy;
    QVariantList values;
    values.reserve(Columns);
    const QVariant missing;
    // Each row's values as SQLite steps to it, none of them copied into a
    // recordset of its own.
    return oldADO_.ReadRows(QStringLiteral("SELECT * FROM MP3s"), [&](const ado::FieldList &fields,
                                                                       const std::vector<QVariant> &cells) {
        if (!found) {
            for (int c = 0; c < Columns; ++c)
                column[c] = fields.IndexOf(QLatin1String(names[c]));
            found = true;
        }
        auto value = [&](int c) -> const QVariant & { return column[c] < 0 ? missing : cells[size_t(column[c])]; };
        ++position;
        const qint16 duplicated = DuplicatedEntryOf(value(DuplicatedEntry));
        const QString label = t.currentSchema ? QString() : TextOf(value(Disk_Label));
        view_.setProgressText(QStringLiteral("... MP3s (") + QString::number(position) + u'/' + total);
        view_.yield();
        if (duplicated == 0) {
            QVariant disk;
            bool resolved = true;
            if (t.currentSchema) {
                disk = orNull(value(Disk_Label));
            } else if (label.isEmpty()) {
                disk = QStringLiteral("<NULL>");
            } else {
                const platform::HeldYields held;
                disk = diskValue(label);
                resolved = !disk.toString().isEmpty();
            }
            if (resolved) {
                values.clear();
                for (int c = Title; c <= Lyrics; ++c)
                    values << TextOf(value(c));
                values << orNull(value(Path)) << disk;
                const platform::HeldYields held;
                newADO_.ExecuteSQL(kRowInsert, SQLInsert, values, kRowMarker);
            }
            if (resolved && newADO_.SQLSucceded) {
                ++t.rowsCopied;
            } else {
                rejected(QStringLiteral("This MP3:"), {QStringLiteral("Artist:") + TextOf(value(Artist)),
                                                       QStringLiteral("Title:") + TextOf(value(Title)),
                                                       QStringLiteral("Path:") + TextOf(value(Path))});
                t.allCopied = false;
            }
        }
        view_.setProgressValue(position);
        view_.yield();
        return true;
    });
}

// The ID of the label's CDs row as text, the row made when this run has not
// met the label yet; empty when it cannot be made or found.
QString UpgradeRun::diskValue(const QString &label)
{
    if (const cCD *known = CDs_.find(label))
        return QString::number(known->ID);
    newADO_.ExecuteSQL(kCDInsert, SQLInsert, QVariantList{label, label}, kRowMarker);
    if (!newADO_.SQLSucceded)
        return {};
    const ado::RecordsetPtr found =
        newADO_.ExecuteSQL(QStringLiteral("SELECT ID FROM CDs WHERE CDLabel = ?"), SQLSelect, label, QStringLiteral("?"))
            .recordset();
    if (!isOpen(found) || found->Eof())
        return {};
    const cCD cd{qint32(found->Value(QStringLiteral("ID")).toLongLong()), label};
    CDs_.add(cd);
    return QString::number(cd.ID);
}

bool UpgradeRun::carryLists(Transfer &t)
{
    const QString what = QStringLiteral("reading the lists of MP3s.mdb");
    bool exists = false;
    if (!hasTable(QStringLiteral("Lists"), &exists)) {
        fail(11, what, oldADO_.Reason);
        return false;
    }
    // An old catalogue may have had no lists at all.
    ado::RecordsetPtr lists;
    if (exists) {
        lists = oldADO_.ExecuteSQL(QStringLiteral("SELECT * FROM Lists"), SQLSelect).recordset();
        if (!isOpen(lists)) {
            fail(11, what, oldADO_.Reason);
            return false;
        }
    }
    view_.setProgressText(QStringLiteral("... Lists"));
    if (!lists || lists->Eof())
        return true;
    view_.setProgressValue(0);
    view_.setProgressMaximum(CountRows(*lists));
    int done = 0;
    for (lists->MoveFirst(); !lists->Eof(); lists->MoveNext()) {
        const QVariant name = orNull(lists->Value(QStringLiteral("List_Name")));
        const QVariant path = orNull(lists->Value(QStringLiteral("List_Path")));
        newADO_.ExecuteSQL(QStringLiteral("INSERT INTO Lists\rVALUES(?, ?)"), SQLInsert, QVariantList{name, path},
                           QStringLiteral("?"));
        if (newADO_.SQLSucceded) {
            ++t.listsCopied;
        } else {
            rejected(QStringLiteral("This List:"), {QStringLiteral("Name:") + TextOf(name), QStringLiteral("Path:") + TextOf(path)});
            t.allCopied = false;
        }
        view_.setProgressValue(++done);
        view_.yield();
    }
    return true;
}

bool UpgradeRun::verify(const Transfer &t)
{
    const QString what = QStringLiteral("checking 'New MP3s.mdb'");
    QString error;
    if (!steps_.integrityCheck(newADO_, error)) {
        fail(12, what, error);
        return false;
    }
    const struct {
        const char *table;
        qint64 expected;
    } counts[] = {{"MP3s", t.rowsCopied},
                  {"CDs", t.currentSchema ? t.CDsCopied : qint64(CDs_.size())},
                  {"Lists", t.listsCopied}};
    for (const auto &c : counts) {
        const ado::RecordsetPtr found =
            newADO_.ExecuteSQL(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(c.table), SQLSelect).recordset();
        if (!isOpen(found) || found->Eof()) {
            fail(12, what, newADO_.Reason);
            return false;
        }
        if (const qint64 held = found->Value(0).toLongLong(); held != c.expected) {
            fail(12, what, QStringLiteral("Its table %1 holds %2 rows where %3 were carried over.")
                               .arg(QLatin1String(c.table), QString::number(held), QString::number(c.expected)));
            return false;
        }
    }
    return true;
}

UpgradeRun::End UpgradeRun::swap()
{
    QString error;
    // Closing the last handles copies each log into its file and removes it,
    // so that the backup is whole and the new file takes no stranger's log.
    ado::closeIdleDatabases();
    const QString closing = QStringLiteral("closing the databases");
    for (const QString &database : {files_.catalogue, files_.work}) {
        if (const QStringList left = presentCompanions(database); !left.isEmpty())
            return fail(12, closing, QStringLiteral("%1 is still there: another program has the file open.")
                                         .arg(left.join(QLatin1String(", "))));
    }
    const std::optional<bool> used = guard_->usedElsewhere(&error);
    if (!used || *used)
        return fail(12, closing, used ? QStringLiteral("Another program has opened MP3s.mdb meanwhile.") : error);

    QString backup;
    if (!keepBackup(steps_, files_.catalogue, backup, error))
        return fail(12, keepingAs(backup), error);
    // One rename: MP3s.mdb names the old catalogue until it names the new one.
    if (steps_.rename(files_.work, files_.catalogue, true, error) != RenameResult::Done)
        return fail(12, QStringLiteral("renaming 'New MP3s.mdb' to MP3s.mdb"), error);
    if (!steps_.syncFolder(files_.folder, error))
        MsgBox(QStringLiteral("MP3s.mdb was upgraded, but the program folder could not be synced to the disk:\n\n") + error,
               platform::vbOKOnly | platform::vbExclamation);
    return End::Upgraded;
}
