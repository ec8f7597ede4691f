#pragma once
// Browser's start-up and end. Main tells of a catalogue that is there and
// cannot be read (and starts all the same), shows the splash, unpacks the chosen skin
// (Browser's own choice, else the player's; the built-in skin when neither
// names one or the archive cannot be used), loads the skin window and the
// catalogue window inside it, closes the splash and shows the window. Browser
// always starts: no skin can stop it. QuitProgram unloads the windows, which
// removes the skin folder, and ends the program.
#include <QObject>
#include <functional>
#include <memory>

#include "browser/browser_player.h"
#include "browser/browser_state.h"

class frmSplash;

namespace browser {

class frmSkin;

class BrowserProgram : public QObject {
    Q_OBJECT
public:
    BrowserProgram();
    ~BrowserProgram() override;

    void Main();
    void QuitProgram();

    BrowserState &State() { return state_; }
    BrowserPlayer &Player() { return player_; }
    frmSkin *SkinWindow() const { return skin_.get(); }
    frmSplash *Splash() const { return splash_.get(); }
    frmSplash *AboutBox() const { return about_.get(); }
    // What ends the program; the application's quit unless replaced.
    std::function<void()> endProgram;

private:
    void checkCatalogue();
    void chooseSkin();
    void showAbout();

    BrowserState state_;
    BrowserPlayer player_;
    std::unique_ptr<frmSplash> splash_;
    std::unique_ptr<frmSplash> about_;
    std::unique_ptr<frmSkin> skin_;
};

} // namespace browser
