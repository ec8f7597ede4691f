#include "catalogue/ui/version_check.h"

#include "catalogue/ui/frmmain.h"
#include "platform/dialogs.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "shell/ui/frmVersionInfo.h"

AutoVersionCheck::AutoVersionCheck(frmMain &window) : window_(window)
{
    tmrAutoCheckVersion.setInterval(kCheckEvery);
    tmrClearAutoCheck.setInterval(kGiveUpAfter);
    connect(&tmrAutoCheckVersion, &QTimer::timeout, this, &AutoVersionCheck::tmrAutoCheckVersion_Timer);
    connect(&tmrClearAutoCheck, &QTimer::timeout, this, &AutoVersionCheck::tmrClearAutoCheck_Timer);
    window_.Commands().setHandler(QStringLiteral("submnuNewerVersion"), [this] { submnuNewerVersion_Click(); });
    tmrAutoCheckVersion.start();
    tmrAutoCheckVersion_Timer();
}

AutoVersionCheck::~AutoVersionCheck() = default;

void AutoVersionCheck::setIntervals(std::chrono::milliseconds checkEvery, std::chrono::milliseconds giveUpAfter)
{
    // A running timer starts its new interval now.
    tmrAutoCheckVersion.setInterval(checkEvery);
    tmrClearAutoCheck.setInterval(giveUpAfter);
}

void AutoVersionCheck::tmrAutoCheckVersion_Timer()
{
    if (!window_.Settings().AutoCheck) {
        tmrAutoCheckVersion.stop();
        return;
    }
    // A check the user is looking at is not taken away from him.
    if (starting_ || (frmVer_ && frmVer_->ShowIt() && frmVer_->isVisible()))
        return;
    startCheck(false);
    tmrClearAutoCheck.start();
}

void AutoVersionCheck::tmrClearAutoCheck_Timer()
{
    if (starting_)
        return;
    tmrClearAutoCheck.stop();
    release(frmVer_);
}

void AutoVersionCheck::submnuNewerVersion_Click()
{
    // The user's check runs until he closes it: no automatic time limit.
    tmrClearAutoCheck.stop();
    startCheck(true);
}

void AutoVersionCheck::startCheck(bool showIt)
{
    // Starting reads the catalogue, which lets pending events run: a tick or
    // a click then must not release the window that is starting.
    if (starting_)
        return;
    starting_ = true;
    release(frmVer_);
    auto *w = new frmVersionInfo(window_.ADO(), &window_);
    frmVer_ = w;
    connect(w, &frmVersionInfo::NewerVersion, this, [this, w] { frmVer_NewerVersion(w); });
    connect(w, &frmVersionInfo::NoNewerVersion, this, [this, w] { frmVer_NoNewerVersion(w); });
    w->setShowIt(showIt);
    w->CheckAppsVersions();
    starting_ = false;
}

void AutoVersionCheck::frmVer_NewerVersion(frmVersionInfo *from)
{
    stopTimers();
    const QPointer<frmVersionInfo> answered = from;
    answering_ = from;
    const QString question = ExpandLineBreaks(
        GetTranslation(QStringLiteral("Messages"), QStringLiteral("NewerVersionAvailableWannaSeeInfo"),
                       QStringLiteral("There's a new version available.%0ADo you want to see more information about it?")));
    if (platform::MsgBox(question, platform::vbYesNo | platform::vbDefaultButton2, QStringLiteral("Newer version"))
        == platform::vbYes) {
        if (!shared_)
            shared_ = new frmVersionInfo(window_.ADO(), &window_);
        shared_->setShowIt(true);
        shared_->CheckAppsVersions();
    }
    answering_ = nullptr;
    release(answered);
}

void AutoVersionCheck::frmVer_NoNewerVersion(frmVersionInfo *from)
{
    stopTimers();
    release(from);
}

void AutoVersionCheck::release(frmVersionInfo *window)
{
    if (!window)
        return;
    window->disconnect(this);
    if (frmVer_ == window)
        frmVer_ = nullptr;
    // The window whose answer is being handled still runs its own handler.
    if (window != answering_)
        window->deleteLater();
}

void AutoVersionCheck::stopTimers()
{
    tmrAutoCheckVersion.stop();
    tmrClearAutoCheck.stop();
}
