/*
 * Starts the program by building its objects one upon another: the database object, the settings
 * that use it, the report window over those settings, and the splash. A catalogue that fails its
 * check ends Main with 1 before the file type is registered or a window is built. The report is
 * read while the window is still hidden, and the splash's callback shows it.
 */
#include "reportscope/reportscope_program.h"

#include <QCoreApplication>
#include <QLabel>

#include "db/adoclass.h"
#include "platform/eventloop.h"
#include "platform/settings.h"
#include "reportscope/frmmain.h"
#include "reportscope/viewer.h"
#include "shell/catalogue_check.h"
#include "shell/file_types.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "shell/ui/frmsplash.h"
#include "shell/ui/icons.h"

namespace reportscope {

void RegisterReportFileType()
{
    QString self = QCoreApplication::applicationFilePath();
    if (self.isEmpty())
        self = SuiteProgramPath(QStringLiteral("Reportscope"));
    // Both the program and the %1 stand in quotes, so that a path with blanks arrives as one
    // argument.
    RegisterFileType(QStringLiteral(".xkp"), QStringLiteral("Tunedeck.IntegrityReport"),
                     QStringLiteral("Tunedeck Integrity Report"), u'"' + self + QStringLiteral("\" \"%1\""), self, 1);
}

ReportscopeProgram::ReportscopeProgram() = default;

ReportscopeProgram::~ReportscopeProgram()
{
    // The windows go before the database object they use.
    splash_.reset();
    // Goes after the splash, whose afterSplash callback reaches into this window.
    main_.reset();
}

int ReportscopeProgram::Main(const QStringList &arguments)
{
    ado_ = std::make_unique<ADOclass>();
    SetADOFields(*ado_);
    const CatalogueCheck check = CheckCatalogue(*ado_, kMinimumCatalogueVersion, QStringLiteral("Reportscope"));
    if (check.status != CatalogueStatus::Ok) {
        TellCatalogueProblem(check);
        return 1;
    }
    RegisterReportFileType();
    viewer_ = std::make_unique<Viewer>(*ado_);
    viewer_->ReadSettings();
    SetLanguageFilePath(viewer_->LanguageFilePath);

    main_ = std::make_unique<frmMain>(*viewer_);
    main_->setWebStyle(GetFlag(kProgram, prefs::kPreferences, prefs::kWebStyle, true));
    main_->WEPath->clear();

    SplashSetup setup;
    setup.programName = QStringLiteral("Reportscope");
    setup.icon = main_->windowIcon();
    setup.afterSplash = [this] { main_->ShowPlaced(); };
    splash_ = std::make_unique<frmSplash>(std::move(setup));
    splash_->ShowSplash(frmSplash::Mode::Splash);
    {
        platform::BusyCursor busy;
        platform::yieldEvents();
        for (const QString &ext : {QStringLiteral(".mp3"), QStringLiteral(".m3u")})
            if (!LoadFileTypeIcon(main_->ImgDirTree(), ext))
                main_->ImgDirTree().insert(ext.mid(1).toUpper(), BuiltInFileTypePicture(ext));
        // Gives the window its problem nodes even when no report is named; OpenFile builds them
        // anew.
        main_->LoadTreeView(QString());
        if (!arguments.isEmpty()) {
            QString report = arguments.join(u' ');
            main_->OpenFile(report);
        }
        // Started only after the report was read, so the reading does not use up the splash's
        // time.
        splash_->StartCloseTimer();
    }
    platform::yieldEvents();
    return kRunning;
}

} // namespace reportscope
