#include "shell/catalogue_check.h"

#include <QFileInfo>
#include <QUrl>

#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "shell/maker.h"
#include "shell/version.h"

namespace {

const QString kNewerVersionNeeded = QStringLiteral("You need a newer version of the database to go on.");

// The statement's failure as the user reads it: without the "Error: " the
// database object puts before it and without the statement it appends.
QString plainReason(const QString &reason)
{
    QString r = reason;
    if (const qsizetype cut = r.indexOf(QLatin1String("\r\t")); cut >= 0)
        r.truncate(cut);
    if (r.startsWith(QLatin1String("Error: ")))
        r.remove(0, 7);
    return r.trimmed();
}

// A failure of the statement itself, not of the file: the catalogue lacks
// what this version reads.
bool missingInSchema(const QString &reason)
{
    return reason.contains(QLatin1String("no such table"), Qt::CaseInsensitive)
        || reason.contains(QLatin1String("no such column"), Qt::CaseInsensitive);
}

// What keeps the program from reading and writing a catalogue that is there
// (from reading it, for a program that only reads), told before the database
// is asked, so the reason is the file's own.
QString accessProblem(const QString &path, const QString &program, bool onlyReads)
{
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    if (!file.isReadable())
        return QStringLiteral("The catalogue \"%1\" cannot be read: permission denied.").arg(path);
    if (onlyReads)
        return {};
    if (!file.isWritable())
        return QStringLiteral("The catalogue \"%1\" is read-only: %2 cannot save anything into it.").arg(path, program);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isWritable())
        return QStringLiteral("The folder of the catalogue \"%1\" is read-only: %2 cannot save anything into it.")
            .arg(path, program);
    return {};
}

} // namespace

QString CataloguePath(const ADOclass &ado)
{
    return ado.DirBase() + ado.DataBaseName() + QStringLiteral(".mdb");
}

CatalogueCheck CheckCatalogue(ADOclass &ado, const QString &minimumVersion, const QString &program)
{
    CatalogueCheck check;
    const QString path = CataloguePath(ado);
    if (const QString problem = accessProblem(path, program, ado.ReadOnly()); !problem.isEmpty()) {
        check.status = CatalogueStatus::Unavailable;
        check.reason = problem;
        return check;
    }
    const SQLResult result = ado.ExecuteSQL(QStringLiteral("SELECT * FROM Validations"), SQLDetect, {},
                                            QStringLiteral("?"));
    const ado::RecordsetPtr &rows = result.recordset();
    if (rows && rows->State() == ado::adStateOpen && ado.SQLSucceded) {
        // No row, no Version or one that does not read as a version never
        // passes the minimum.
        if (!rows->Eof())
            check.version = rows->Value(QStringLiteral("Version")).toString();
        if (IsOlderVersion(minimumVersion, check.version))
            check.status = CatalogueStatus::TooOld;
        return check;
    }
    if (ado.Reason == QLatin1String("Not ValidDataBase")) {
        check.status = CatalogueStatus::Corrupted;
    } else if (missingInSchema(ado.Reason)) {
        check.status = CatalogueStatus::TooOld;
    } else {
        check.status = CatalogueStatus::Unavailable;
        check.reason = QStringLiteral("The catalogue \"%1\" cannot be opened: %2").arg(path, plainReason(ado.Reason));
    }
    return check;
}

QString CatalogueDownloadPage()
{
    return QString(maker::kWebSite) + QStringLiteral("Tunedeck/downloads.asp");
}

void TellCatalogueProblem(const CatalogueCheck &check)
{
    switch (check.status) {
    case CatalogueStatus::Ok:
        return;
    case CatalogueStatus::TooOld:
        platform::MsgBox(kNewerVersionNeeded, platform::vbOKOnly);
        return;
    case CatalogueStatus::Corrupted:
        OfferCatalogueDownload(CatalogueDownloadPage());
        return;
    case CatalogueStatus::Unavailable:
        platform::MsgBox(check.reason, platform::vbOKOnly | platform::vbCritical);
        return;
    }
}

void OfferCatalogueDownload(const QString &downloadPage, int icon)
{
    if (platform::MsgBox(QStringLiteral("You're database is corrupted. Download the last version\n"
                                        "of 'To Upgrade.mdb' and run the 'Upgrade'. Would you like to go to\n"
                                        "the download page now?"),
                         platform::vbYesNo | icon, QStringLiteral("Corrupted file"))
        == platform::vbYes)
        platform::shell().openUrl(QUrl(downloadPage));
}
