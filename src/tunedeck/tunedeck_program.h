#pragma once
// Tunedeck's start-up: the program's database object and settings, its
// catalogue window, built hidden, and the splash, in the order the rest of
// the program relies on (the database object exists before any window; the
// language is set before the window translates itself; the groupings are
// known before the tree is built). Main either hands over to the message loop
// (the splash closes itself and shows the window) or ends: batch mode, or a
// catalogue that cannot be used.
#include <QStringList>
#include <functional>
#include <memory>

#include "shell/app_settings.h"

class ADOclass;
class frmMain;
class frmSplash;

class TunedeckProgram {
public:
    // Main's answer when the program goes on in the message loop.
    static constexpr int kRunning = -1;

    TunedeckProgram();
    ~TunedeckProgram();
    TunedeckProgram(const TunedeckProgram &) = delete;
    TunedeckProgram &operator=(const TunedeckProgram &) = delete;

    // The start-up steps; `arguments` are the command line's paths (batch
    // mode when there are any). Returns kRunning, or the exit status.
    int Main(const QStringList &arguments);

    // Shown at the end of start-up when "Show Tips at Startup" is on: the
    // tips window, not modal, over the catalogue window.
    std::function<void()> ShowTips;

    ADOclass *ADO() const { return ado_.get(); }
    AppSettings &Settings() { return settings_; }
    frmMain *MainWindow() const { return main_.get(); }
    frmSplash *Splash() const { return splash_.get(); }

private:
    // The step after the splash: the window placed and shown, tips.
    void finishStartup();
    void showTipsWindow();
    // The about box's History button: the version history, modal.
    void showHistory();

    std::unique_ptr<ADOclass> ado_;
    AppSettings settings_;
    std::unique_ptr<frmMain> main_;
    std::unique_ptr<frmSplash> splash_;
};
