#include "tunedeck/startup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "shell/file_types.h"
#include "shell/maker.h"
#include "shell/paths.h"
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

// What keeps the program from reading and writing a catalogue that is there,
// told before the database is asked, so the reason is the file's own.
QString accessProblem(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    if (!file.isReadable())
        return QStringLiteral("The catalogue \"%1\" cannot be read: permission denied.").arg(path);
    if (!file.isWritable())
        return QStringLiteral("The catalogue \"%1\" is read-only: Tunedeck cannot save anything into it.").arg(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isWritable())
        return QStringLiteral("The folder of the catalogue \"%1\" is read-only: Tunedeck cannot save anything into it.")
            .arg(path);
    return {};
}

} // namespace

QString CataloguePath(const ADOclass &ado)
{
    return ado.DirBase() + ado.DataBaseName() + QStringLiteral(".mdb");
}

CatalogueCheck CheckCatalogue(ADOclass &ado)
{
    CatalogueCheck check;
    const QString path = CataloguePath(ado);
    if (const QString problem = accessProblem(path); !problem.isEmpty()) {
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
        if (IsOlderVersion(kMinimumCatalogueVersion, check.version))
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

QString DownloadPage()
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
        if (platform::MsgBox(QStringLiteral("You're database is corrupted. Download the last version\n"
                                            "of 'To Upgrade.mdb' and run the 'Upgrade'. Would you like to go to\n"
                                            "the download page now?"),
                             platform::vbYesNo, QStringLiteral("Corrupted file"))
            == platform::vbYes)
            platform::shell().openUrl(QUrl(DownloadPage()));
        return;
    case CatalogueStatus::Unavailable:
        platform::MsgBox(check.reason, platform::vbOKOnly | platform::vbCritical);
        return;
    }
}

QString TextEditorProgram()
{
    static const char *const editors[] = {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad",
                                          "pluma", "xed", "featherpad", "leafpad"};
    for (const char *name : editors) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString::fromLatin1(editors[0]);
}

void RegisterSuiteFileTypes()
{
    const QString folder = AppFolder();
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (program.isEmpty())
        program = QStringLiteral("Tunedeck");
    const auto quoted = [](const QString &word) { return u'"' + word + u'"'; };
    // The desktop's caches are refreshed by the registration itself when a
    // type changed, so nothing more is sent.
    RegisterFileType(QStringLiteral(".wlg"), QStringLiteral("Tunedeck.LanguageFile"),
                     QStringLiteral("Tunedeck Language File"),
                     quoted(TextEditorProgram()) + QStringLiteral(" \"%1\""), folder + u'/' + program, 1);
    const QString reportscope = SuiteProgramPath(QStringLiteral("Reportscope"));
    RegisterFileType(QStringLiteral(".xkp"), QStringLiteral("Tunedeck.IntegrityReport"),
                     QStringLiteral("Tunedeck Integrity Report"), quoted(reportscope) + QStringLiteral(" \"%1\""),
                     reportscope, 1);
}
