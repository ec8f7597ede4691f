#pragma once
// Finds out over the web whether newer versions of the suite's six programs,
// or a newer catalogue database, are published, and shows the result. Two
// phases, programs first, then the database, each handing one address and one
// version to the web version check.
//
// Shown (ShowIt true): the result window appears when the check ends and the
// owner hears NoNewerVersion once it is closed (nothing after an error).
// Hidden (ShowIt false): nothing appears; the owner hears NewerVersion or
// NoNewerVersion (nothing after an error). The owner releases the window with
// deleteLater, which abandons the request: a late answer reaches nothing.
#include <QDialog>
#include <QString>
#include <array>

#include "platform/net/web_version_checker.h"
#include "shell/ui/translatable.h"

class ADOclass;
class LinkLabel;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

class frmVersionInfo : public QDialog, public Translatable {
    Q_OBJECT
public:
    static constexpr int kRows = 6;
    // The programs of the rows, as their executables are named.
    static const std::array<QString, kRows> &ProgramNames();

    explicit frmVersionInfo(ADOclass &ado, QWidget *parent = nullptr);
    ~frmVersionInfo() override;

    void CheckAppsVersions();
    void CheckVersion();
    // true: the result layout; false: the small layout shown while checking.
    void Mostrar_Ocultar(bool Estado);
    bool ShowIt() const { return showIt_; }
    void setShowIt(bool show) { showIt_ = show; }
    void Translate() override;

    platform::WebVersionChecker &WebVrChk1() { return *checker_; }
    bool programPhase() const { return programPhase_; }

    QLabel *Status = nullptr;
    std::array<QGroupBox *, kRows> Frame{};
    std::array<QLabel *, kRows> lblYouUsing{};
    std::array<QLabel *, kRows> Using{};
    std::array<QLabel *, kRows> lblAvailable{};
    std::array<QLabel *, kRows> NewOne{};
    QGroupBox *frmDatabase = nullptr;
    std::array<QLabel *, 2> lblDB{};
    QLabel *DBUsing = nullptr;
    QLabel *DBUpdate = nullptr;
    QGroupBox *frmWhatsNew = nullptr;
    LinkLabel *URL2Download = nullptr;
    QLabel *lblNote = nullptr;
    QPushButton *cmdAceptar = nullptr;
    // Starts the web check a moment after its address was set.
    QTimer *Delayer = nullptr;

Q_SIGNALS:
    void NoNewerVersion();
    void NewerVersion();
    // Declared for owners that listen for it; a failed check raises nothing.
    void CouldNotGetFile();

private:
    void buildControls();
    void Delayer_Timer();
    void WebVrChk1_VersionNewer(const QString &newer, const QString &siteAddress, const QString &given,
                                const QString &list);
    void WebVrChk1_VersionNotNewer();
    void WebVrChk1_VersionCheckError(qint32 code);
    void URL2Download_Click();
    // Shows the status text `key` of section "Versions" (`english` its
    // built-in text) and keeps which it is, for a change of language.
    void setStatus(const char *key, const char *english, int pointSize = 18);
    void noNewerLayout();
    // Shows the result to the user (ShowIt true) and tells the owner after.
    void showResultThen(void (frmVersionInfo::*signal)());

    ADOclass &ado_;
    platform::WebVersionChecker *checker_ = nullptr;
    QWidget *details_ = nullptr;
    QString baseAddress_;
    QString programPage_;
    QString databasePage_;
    QString databaseVersion_;
    bool programPhase_ = false;
    bool showIt_ = false;
    const char *statusKey_ = nullptr;
    const char *statusEnglish_ = nullptr;
    int statusSize_ = 18;
};
