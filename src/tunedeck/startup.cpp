#include "tunedeck/startup.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/desktop_types.h"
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

QString LanguageFileCommand()
{
    const QString editor = platform::defaultApplicationCommand(kPlainText);
    // No text editor installed: the desktop's own opener finds one later.
    return editor.isEmpty() ? QStringLiteral("\"xdg-open\" \"%1\"") : editor;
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
    // Language files are plain text: the desktop opens them with its text
    // editor, whichever that is when the user opens one.
    RegisterFileType(QStringLiteral(".wlg"), QStringLiteral("Tunedeck.LanguageFile"),
                     QStringLiteral("Tunedeck Language File"), LanguageFileCommand(), folder + u'/' + program, 1,
                     kPlainText);
    const QString reportscope = SuiteProgramPath(QStringLiteral("Reportscope"));
    RegisterFileType(QStringLiteral(".xkp"), QStringLiteral("Tunedeck.IntegrityReport"),
                     QStringLiteral("Tunedeck Integrity Report"), quoted(reportscope) + QStringLiteral(" \"%1\""),
                     reportscope, 1);
}
