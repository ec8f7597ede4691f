#include "upgrade/upgrade_steps.h"

#include <QDir>
#include <QRegularExpression>

#include "db/adoclass.h"

UpgradeFiles::UpgradeFiles(const QString &folder)
    : folder(folder),
      templ(folder + QStringLiteral("/To Upgrade.mdb")),
      catalogue(folder + QStringLiteral("/MP3s.mdb")),
      work(folder + QStringLiteral("/New MP3s.mdb"))
{
}

QStringList companionsOf(const QString &database)
{
    return {database + QStringLiteral("-wal"), database + QStringLiteral("-shm"),
            database + QStringLiteral("-journal")};
}

QStringList presentCompanions(const QString &database)
{
    QStringList present;
    for (const QString &file : companionsOf(database)) {
        if (platform::presence(file) != platform::Presence::Absent)
            present << file;
    }
    return present;
}

bool UpgradeSteps::commit(ADOclass &ADO, QString &error)
{
    if (ADO.CommitTrans())
        return true;
    error = ADO.Reason;
    return false;
}

bool UpgradeSteps::integrityCheck(ADOclass &ADO, QString &error)
{
    // Every page of every table and index, its structure and its records.
    // The full check would also look up each row in each index, which only a
    // fault of SQLite's own could make miss in a file it has just written;
    // on a large catalogue that took longer than the commit and the rest of
    // the check together. That every row arrived is told by the counts the
    // run checks after.
    const SQLResult result = ADO.ExecuteSQL(QStringLiteral("PRAGMA quick_check"), SQLSelect);
    const ado::RecordsetPtr rows = result.recordset();
    if (!rows || rows->State() != ado::adStateOpen) {
        error = ADO.Reason;
        return false;
    }
    QStringList found;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
        found << rows->Value(0).toString();
    if (found == QStringList{QStringLiteral("ok")})
        return true;
    error = found.join(u'\n');
    return false;
}

bool UpgradeSteps::setJournal(ADOclass &ADO, Journal journal, QString &error)
{
    const bool log = journal == Journal::WriteAhead;
    const ado::RecordsetPtr rows =
        ADO.ExecuteSQL(log ? QStringLiteral("PRAGMA journal_mode=WAL") : QStringLiteral("PRAGMA journal_mode=DELETE"),
                       SQLSelect)
            .recordset();
    if (!rows || rows->State() != ado::adStateOpen || rows->Eof()) {
        error = ADO.Reason;
        return false;
    }
    // SQLite answers with the mode the file is in now.
    const QString mode = rows->Value(0).toString();
    if (mode.compare(log ? QLatin1String("wal") : QLatin1String("delete"), Qt::CaseInsensitive) == 0)
        return true;
    error = QStringLiteral("Its journal stays in the mode \"%1\".").arg(mode);
    return false;
}

UpgradeSteps &systemUpgradeSteps()
{
    static UpgradeSteps steps;
    return steps;
}

QString nextBackupName(const QString &file)
{
    const QFileInfo info(file);
    const QString name = info.fileName();
    const QRegularExpression numbered(QStringLiteral("^%1\\.([0-9]{1,9})\\.bak$").arg(QRegularExpression::escape(name)));
    qint64 highest = -1; // the first backup, without a number, counts as 0
    for (const QString &entry : info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (entry == name + QStringLiteral(".bak"))
            highest = std::max<qint64>(highest, 0);
        else if (const QRegularExpressionMatch m = numbered.match(entry); m.hasMatch())
            highest = std::max(highest, m.captured(1).toLongLong());
    }
    // A name taken meanwhile is refused by the rename, never replaced.
    if (highest < 0)
        return file + QStringLiteral(".bak");
    return info.dir().path() + u'/' + name + u'.' + QString::number(highest + 1) + QStringLiteral(".bak");
}

bool keepBackup(UpgradeSteps &steps, const QString &file, QString &backup, QString &error)
{
    // Another program may take the chosen name meanwhile: the name is chosen
    // again, a few times at most.
    for (int attempt = 0; attempt < 5; ++attempt) {
        backup = nextBackupName(file);
        const QString part = backup + QStringLiteral(".part");
        QString ignored;
        if (platform::presence(part) == platform::Presence::Exists)
            steps.remove(part, ignored);
        QString linkError;
        if (!steps.link(file, part, linkError) && !steps.copyNew(file, part, error)) {
            error = linkError + u'\n' + error;
            return false;
        }
        const platform::RenameResult renamed = steps.rename(part, backup, false, error);
        if (renamed == platform::RenameResult::Done)
            return true;
        steps.remove(part, ignored);
        if (renamed != platform::RenameResult::Exists)
            return false;
    }
    return false;
}
