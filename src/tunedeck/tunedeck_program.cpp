/*
 * Brings the program up in a fixed order and ties its windows together. Main makes the database
 * object, checks the catalogue, builds the main window and the splash, then either runs the batch
 * or fills the window while the splash is up. The splash is given finishStartup to call
 * afterwards, which shows the window, starts the player's polling and may open the tips.
 */
#include "tunedeck/tunedeck_program.h"

#include <QAction>
#include <QLineEdit>

#include "catalogue/ui/catalogue_player.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/frmmain_commands.h"
#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "platform/settings.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "shell/ui/frmHistory.h"
#include "shell/ui/frmTip.h"
#include "shell/ui/frmsplash.h"
#include "tunedeck/batch_mode.h"
#include "tunedeck/startup.h"

TunedeckProgram::TunedeckProgram()
{
    // A default that can be replaced or emptied before start-up ends; finishStartup tests it
    // before the call.
    ShowTips = [this] { showTipsWindow(); };
}

TunedeckProgram::~TunedeckProgram()
{
    // The windows go before the database object they use.
    splash_.reset();
    main_.reset();
}

int TunedeckProgram::Main(const QStringList &arguments)
{
    ado_ = std::make_unique<ADOclass>();
    RegisterSuiteFileTypes();
    // Only the language and the groupings are filled in here, ahead of the message a failed check
    // may show; ReadAppSettings replaces the whole object after the check.
    settings_.LanguageFilePath =
        LanguageFilePathFor(platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kLanguage));
    SetLanguageFilePath(settings_.LanguageFilePath);
    settings_.GroupFields = GroupFieldNames();
    SetADOFields(*ado_);

    const CatalogueCheck check = CheckCatalogue(*ado_);
    if (check.status != CatalogueStatus::Ok) {
        TellCatalogueProblem(check);
        return 1;
    }

    settings_ = ReadAppSettings();
    SetLanguageFilePath(settings_.LanguageFilePath);
    main_ = std::make_unique<frmMain>(*ado_, settings_);
    main_->setWebStyle(WebStyleSetting());
    main_->WEPath->clear();

    SplashSetup setup;
    setup.programName = QStringLiteral("Tunedeck");
    setup.icon = main_->windowIcon();
    setup.afterSplash = [this] { finishStartup(); };
    splash_ = std::make_unique<frmSplash>(std::move(setup));
    QObject::connect(splash_.get(), &frmSplash::historyRequested, splash_.get(), [this] { showHistory(); });
    main_->setProgress(splash_.get());
    main_->Commands().setHandler(QStringLiteral("submnuAbout"),
                                 [this] { splash_->ShowSplash(frmSplash::Mode::About); });
    splash_->ShowSplash(frmSplash::Mode::Splash);

    // Returns before StartCloseTimer, and with 0 or 1, which main cannot mistake for kRunning
    // (-1), so the event loop is not entered.
    if (!arguments.isEmpty())
        return RunBatch(arguments, {.ADO = *ado_, .Lyrics = TagWriterSetupFrom(settings_), .Progress = splash_.get()});

    {
        platform::BusyCursor busy;
        platform::yieldEvents();
        if (RefreshAtStartUpSetting())
            main_->ListRefresh(false);
        main_->TV->show();
        main_->LV->show();
        main_->TBAddress->show();
        main_->BuildLanguageMenu(LanguageFiles(AppFolder()));
        LoadFileTypeIcon(main_->ImgDirTree(), QStringLiteral(".mp3"));
        LoadFileTypeIcon(main_->ImgDirTree(), QStringLiteral(".m3u"));
        main_->LoadTreeView(QString());
        splash_->StartCloseTimer();
    }
    platform::yieldEvents();
    return kRunning;
}

void TunedeckProgram::finishStartup()
{
    const bool tips = ShowTipsAtStartupSetting();
    main_->ShowPlaced();
    main_->Player().StartPolling();
    if (tips && ShowTips)
        ShowTips();
}

void TunedeckProgram::showTipsWindow()
{
    // No pointer is kept: closing the window deletes it, and one left open goes with its parent,
    // the main window.
    auto *tips = new frmTip(main_.get());
    tips->setAttribute(Qt::WA_DeleteOnClose);
    tips->show();
}

void TunedeckProgram::showHistory()
{
    frmHistory history(splash_.get());
    platform::dialogs().showModal(history);
}
