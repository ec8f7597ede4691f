#include "tunedeck/startup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/file_types.h"
#include "shell/paths.h"

QString DownloadPage()
{
    return CatalogueDownloadPage();
}

CatalogueCheck CheckCatalogue(ADOclass &ado)
{
    return CheckCatalogue(ado, kMinimumCatalogueVersion, QStringLiteral("Tunedeck"));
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
