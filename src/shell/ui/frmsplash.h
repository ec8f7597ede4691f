#pragma once
// The start-up splash and the about box: one window with two uses. As the
// splash it shows the program's picture, its version and a progress line that
// start-up keeps up to date; once told to (StartCloseTimer) it closes itself
// 500 ms later and runs the program's step after the splash (placing and
// showing the main window). As the about box it is taller and adds the
// author, the contact lines, the translator of the language file in use, a
// copyright notice and the History and Ok buttons; Ok, Enter and Escape close
// it without further effect.
//
// Tunedeck, Reportscope and Browser each make one, passing what differs.
#include <QFont>
#include <QIcon>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/progress.h"
#include "shell/ui/translatable.h"

class QGroupBox;
class QLabel;
class QPushButton;

// The font of the program's name on the picture: bold, 52 pixels, or the
// largest smaller size at which `name` fits `width` pixels.
QFont SplashTitleFont(QFont base, const QString &name, int width);

struct SplashSetup {
    QString programName;              // caption, picture title ("Tunedeck")
    QIcon icon;
    QString version;                  // major.minor.revision; the suite's own when empty
    std::function<void()> afterSplash; // run once when the splash closes
};

class frmSplash : public QWidget, public Translatable, public platform::ProgressSink {
    Q_OBJECT
public:
    enum class Mode { Splash, About };

    explicit frmSplash(SplashSetup setup, QWidget *parent = nullptr);

    // Shows the window, not modally, centred on the screen.
    void ShowSplash(Mode mode);
    Mode mode() const { return mode_; }

    // The progress line. Shown as typed ("&" included), and painted at once:
    // pending events run once. A write while the window is hidden only sets
    // the text.
    void SetProgress(const QString &text);
    QString progressText() const;
    void setProgressText(const QString &text) override { SetProgress(text); }

    // Start-up is over: the splash closes itself 500 ms from now.
    void StartCloseTimer();
    bool closeTimerActive() const { return closeIt_.isActive(); }

    void Translate() override;

    static constexpr int kCloseDelayMs = 500;

Q_SIGNALS:
    // The History button: the program shows its version history.
    void historyRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void setMode(Mode mode);
    void finishStartup();

    SplashSetup setup_;
    Mode mode_ = Mode::Splash;
    bool startupFinished_ = false;
    bool yielding_ = false;
    QTimer closeIt_;

    QLabel *labVers_[2] = {};
    QLabel *lblProgress_ = nullptr;
    QLabel *lblCopyright_ = nullptr;
    QLabel *lblProgrammed_ = nullptr;
    QLabel *lblAuthor_ = nullptr;
    QLabel *lblMail_ = nullptr;
    QLabel *lblEmail_ = nullptr;
    QLabel *lblICQ_ = nullptr;
    QLabel *lblICQNumber_ = nullptr;
    QGroupBox *frmTranslation_ = nullptr;
    QLabel *lblTranslatedBy_ = nullptr;
    QLabel *lblTranslator_ = nullptr;
    QPushButton *cmdHistory_ = nullptr;
    QPushButton *cmdOk_ = nullptr;
};
