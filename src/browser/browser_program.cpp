#include "browser/browser_program.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "browser/browser_icon.h"
#include "browser/browser_settings.h"
#include "browser/frmbrowser.h"
#include "browser/frmskin.h"
#include "browser/skin_files.h"
#include "db/adoclass.h"
#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/catalogue_check.h"
#include "shell/translation.h"
#include "shell/ui/frmsplash.h"

namespace browser {

BrowserProgram::BrowserProgram() : endProgram([] { QCoreApplication::quit(); }) {}

BrowserProgram::~BrowserProgram()
{
    skin_.reset();
    about_.reset();
    splash_.reset();
}

void BrowserProgram::Main()
{
    // The language chosen in Tunedeck, for the splash's texts too.
    SetLanguageFilePath(LanguageFilePathFor(platform::settings::get(prefs::kProgram, prefs::kPreferences,
                                                                    prefs::kLanguage)));
    checkCatalogue();
    SplashSetup setup;
    setup.programName = kProgram;
    setup.icon = BrowserIcon();
    splash_ = std::make_unique<frmSplash>(std::move(setup));
    splash_->ShowSplash(frmSplash::Mode::Splash);

    chooseSkin();

    frmSkin::Hooks hooks;
    hooks.QuitProgram = [this] { QuitProgram(); };
    hooks.ShowAbout = [this] { showAbout(); };
    skin_ = std::make_unique<frmSkin>(state_, player_, std::move(hooks), splash_.get());
    skin_->LoadSkin();
    skin_->FitCatalogueWindow();
    state_.StartupDone = true;
    skin_->setProgress(nullptr);
    splash_->close();
    splash_.reset();
    skin_->show();
}

void BrowserProgram::checkCatalogue()
{
    // Browser starts whatever it finds, but a catalogue that is there and
    // cannot be read is told, as the other programs tell it, before the tree
    // comes up empty: no database at all (an empty file among them) as a
    // damaged one, one this user may not read, another program holds or the
    // disk fails to give by its reason. A missing one is a catalogue not made
    // yet. It is only read: the file stays as it is.
    ADOclass ado;
    frmBrowser::SetADOFields(ado);
    if (!QFileInfo::exists(CataloguePath(ado)))
        return;
    const CatalogueCheck check = CheckCatalogue(ado, QString(), kProgram);
    if (check.status == CatalogueStatus::Corrupted || check.status == CatalogueStatus::Unavailable)
        TellCatalogueProblem(check);
}

void BrowserProgram::chooseSkin()
{
    // Browser's own choice wins; the player's skin serves while it has none.
    QString name = ReadPlayerSkin();
    const QString own = platform::settings::get(kProgram, prefs::kPreferences, kSkin);
    if (!own.isEmpty())
        name = own;
    state_.CurrentSkin = name;
    if (!name.isEmpty()) {
        UnpackedSkin unpacked = UnpackSkin(name);
        if (unpacked.outcome == UnpackedSkin::Unpacked) {
            state_.skinFolder.replaceWith(std::move(unpacked.folder));
            return;
        }
        // A skin that is missing or cannot be used gives the built-in one; the setting stays.
        state_.CurrentSkin.clear();
    }
    WriteDefaultSkinFiles(state_.skinFolder.path());
}

void BrowserProgram::showAbout()
{
    if (!about_) {
        SplashSetup setup;
        setup.programName = kProgram;
        setup.icon = BrowserIcon();
        about_ = std::make_unique<frmSplash>(std::move(setup));
    }
    about_->ShowSplash(frmSplash::Mode::About);
}

void BrowserProgram::QuitProgram()
{
    if (skin_)
        skin_->UnloadCatalogueWindow();
    skin_.reset();
    about_.reset();
    splash_.reset();
    if (endProgram)
        endProgram();
}

} // namespace browser
