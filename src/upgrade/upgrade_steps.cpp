#include "upgrade/upgrade_steps.h"

#include "db/adoclass.h"

UpgradeFiles::UpgradeFiles(const QString &folder)
    : folder(folder),
      templ(folder + QStringLiteral("/To Upgrade.mdb")),
      catalogue(folder + QStringLiteral("/MP3s.mdb")),
      work(folder + QStringLiteral("/New MP3s.mdb")),
      backup(folder + QStringLiteral("/MP3s.mdb.bak"))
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
    const SQLResult result = ADO.ExecuteSQL(QStringLiteral("PRAGMA integrity_check"), SQLSelect);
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

UpgradeSteps &systemUpgradeSteps()
{
    static UpgradeSteps steps;
    return steps;
}

bool keepBackup(UpgradeSteps &steps, const QString &file, const QString &backup, QString &error)
{
    const QString part = backup + QStringLiteral(".part");
    QString ignored;
    if (platform::presence(part) == platform::Presence::Exists)
        steps.remove(part, ignored);
    QString linkError;
    if (!steps.link(file, part, linkError) && !steps.copyNew(file, part, error)) {
        error = linkError + u'\n' + error;
        return false;
    }
    if (steps.rename(part, backup, true, error) != platform::RenameResult::Done) {
        steps.remove(part, ignored);
        return false;
    }
    return true;
}
