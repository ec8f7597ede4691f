#pragma once
// The catalogue window's side of the web version check. When the user asked
// for it in the preferences, a hidden check runs as the window loads and then
// every minute, each given 45 seconds to answer, until one answers; something
// newer is offered to the user, whose Yes shows the details in the program's
// shared version window. The Tools menu runs a check the user sees, which
// also ends the automatic checks once its window is closed.
//
// A check's window is released with deleteLater, which abandons its request:
// an answer that comes after its time reaches nothing.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

#include "shell/ui/frmVersionInfo.h"

class frmMain;

class AutoVersionCheck : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kCheckEvery{60000};
    static constexpr std::chrono::milliseconds kGiveUpAfter{45000};

    // Registers the menu command and runs the first tick at once, as the
    // window loads.
    explicit AutoVersionCheck(frmMain &window);
    ~AutoVersionCheck() override;

    // The time between two automatic checks and the time each one gets.
    void setIntervals(std::chrono::milliseconds checkEvery, std::chrono::milliseconds giveUpAfter);

    void tmrAutoCheckVersion_Timer();
    void tmrClearAutoCheck_Timer();
    void submnuNewerVersion_Click();

    QTimer tmrAutoCheckVersion;
    QTimer tmrClearAutoCheck;

    // The running check's window; null when none runs.
    frmVersionInfo *frmVer() const { return frmVer_; }
    // The window that shows the details after a Yes; null before the first.
    frmVersionInfo *SharedVersionWindow() const { return shared_; }

private:
    void startCheck(bool showIt);
    void frmVer_NewerVersion(frmVersionInfo *from);
    void frmVer_NoNewerVersion(frmVersionInfo *from);
    void release(frmVersionInfo *window);
    void stopTimers();

    frmMain &window_;
    QPointer<frmVersionInfo> frmVer_;
    // The window whose answer is being handled: released only once its
    // handler is done, whatever happens meanwhile.
    QPointer<frmVersionInfo> answering_;
    QPointer<frmVersionInfo> shared_;
    bool starting_ = false;
};
