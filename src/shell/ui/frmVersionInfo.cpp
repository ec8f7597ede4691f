/*
 * Compares the installed programs and database with a version list fetched from the web, and shows
 * or signals the outcome. CheckAppsVersions reads the addresses from the database, CheckVersion
 * prepares the program check, and a short timer starts it. If the programs are not newer, the same
 * checker runs a second time for the database, with programPhase_ telling the two runs apart. The
 * checker's answers then pick a layout. showIt_ decides whether the user sees the result in a
 * modal window or the owner only gets a signal.
 */
#include "shell/ui/frmVersionInfo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "platform/ui/fixed_dialog.h"
#include "platform/version_list.h"
#include "shell/paths.h"
#include "shell/sysinfo.h"
#include "shell/translation.h"
#include "shell/version.h"
#include "shell/web_links.h"
#include "shell/ui/link_label.h"

namespace {

constexpr int kWidthTwips = 8400;
constexpr int kResultHeightTwips = 8490;
constexpr int kCheckingHeightTwips = 2200;
constexpr int kNothingNewerHeightTwips = 1800;
// The timer lets CheckAppsVersions return, with the window already shown if it is to be, before
// the checker starts.
constexpr int kDelayMs = 250;

// Translation sections: status messages are looked up under the first, all other texts of the
// window under the second.
const QString kVersions = QStringLiteral("Versions");
const QString kVersionInfo = QStringLiteral("VersionInfo");

// Also serves as a state mark: Mostrar_Ocultar compares the current status key with it.
const char *const kNoNewerKey = "NoNewerVersionAvailable";

// The running program's version, major.minor.revision.
QString runningVersion()
{
    return QString::fromLatin1(TUNEKIT_VERSION);
}

} // namespace

// The order matters: one index selects the group box, the installed program whose version is read,
// and the line of the fetched list it is compared with. Reordering the names alone would compare a
// program with another one's line.
const std::array<QString, frmVersionInfo::kRows> &frmVersionInfo::ProgramNames()
{
    static const std::array<QString, kRows> names = {
        QStringLiteral("Tunedeck"), QStringLiteral("Listwright"), QStringLiteral("Shuttlebox"),
        QStringLiteral("Upgrade"),  QStringLiteral("Browser"),    QStringLiteral("Reportscope")};
    return names;
}

// Building the window starts no check; that takes a call to CheckAppsVersions. buildControls must
// come before Translate, which writes to the labels it creates.
frmVersionInfo::frmVersionInfo(ADOclass &ado, QWidget *parent) : QDialog(parent), ado_(ado)
{
    setObjectName(QStringLiteral("frmVersionInfo"));
    checker_ = new platform::WebVersionChecker(this);
    Delayer = new QTimer(this);
    Delayer->setSingleShot(true);
    Delayer->setInterval(kDelayMs);
    connect(Delayer, &QTimer::timeout, this, &frmVersionInfo::Delayer_Timer);
    connect(checker_, &platform::WebVersionChecker::VersionNewer, this, &frmVersionInfo::WebVrChk1_VersionNewer);
    connect(checker_, &platform::WebVersionChecker::VersionNotNewer, this,
            &frmVersionInfo::WebVrChk1_VersionNotNewer);
    connect(checker_, &platform::WebVersionChecker::VersionCheckError, this,
            &frmVersionInfo::WebVrChk1_VersionCheckError);
    buildControls();
    Translate();
}

// The checker is a child of the window, so it still exists here and is deleted only afterwards, by
// the QObject destructor.
frmVersionInfo::~frmVersionInfo()
{
    // Whatever is still on its way is abandoned with the window.
    checker_->abort();
}

void frmVersionInfo::buildControls()
{
    platform::MakeFixedDialog(*this);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAlignment(Qt::AlignCenter);
    Status->setFrameShape(QFrame::Panel);
    Status->setFrameShadow(QFrame::Sunken);
    Status->setWordWrap(true);
    Status->setMinimumHeight(platform::pixelsFromTwips(495));

    // One container for all the result controls, so that Mostrar_Ocultar can show or hide them
    // together.
    details_ = new QWidget(this);
    auto *rows = new QGridLayout;
    const auto &names = ProgramNames();
    for (int i = 0; i < kRows; ++i) {
        Frame[i] = new QGroupBox(names[size_t(i)], details_);
        lblYouUsing[i] = new QLabel(Frame[i]);
        lblAvailable[i] = new QLabel(Frame[i]);
        // Placeholder text only; WebVrChk1_VersionNewer overwrites both labels in each row before
        // it shows the details.
        const QString placeholder = i < 5 ? QStringLiteral("3.1.2") : QStringLiteral("1.0.0");
        Using[i] = new QLabel(placeholder, Frame[i]);
        NewOne[i] = new QLabel(placeholder, Frame[i]);
        Using[i]->setProperty("Tag", names[size_t(i)]);
        for (QLabel *l : {Using[i], NewOne[i]}) {
            // The available version comes from the fetched list, so it is shown literally and not
            // read as markup.
            l->setTextFormat(Qt::PlainText);
            QFont bold = l->font();
            bold.setBold(true);
            l->setFont(bold);
        }
        auto *g = new QGridLayout(Frame[i]);
        g->addWidget(lblYouUsing[i], 0, 0);
        g->addWidget(Using[i], 0, 1);
        g->addWidget(lblAvailable[i], 1, 0);
        g->addWidget(NewOne[i], 1, 1);
        g->setColumnStretch(0, 1);
        // Fills two columns from left to right: index 3 lands in row 1, column 1.
        rows->addWidget(Frame[i], i / 2, i % 2);
    }
    frmDatabase = new QGroupBox(QStringLiteral("Database Version"), details_);
    lblDB[0] = new QLabel(frmDatabase);
    lblDB[1] = new QLabel(frmDatabase);
    DBUsing = new QLabel(QStringLiteral("07/04/2000"), frmDatabase);
    DBUpdate = new QLabel(QStringLiteral("07/04/2000"), frmDatabase);
    for (QLabel *l : {DBUsing, DBUpdate})
        l->setTextFormat(Qt::PlainText);
    auto *db = new QGridLayout(frmDatabase);
    db->addWidget(lblDB[0], 0, 0);
    db->addWidget(DBUsing, 0, 1);
    db->addWidget(lblDB[1], 1, 0);
    db->addWidget(DBUpdate, 1, 1);
    db->setColumnStretch(0, 1);

    frmWhatsNew = new QGroupBox(details_);
    URL2Download = new LinkLabel(QString(), frmWhatsNew);
    URL2Download->setObjectName(QStringLiteral("URL2Download"));
    auto *whatsNew = new QVBoxLayout(frmWhatsNew);
    whatsNew->addWidget(URL2Download);
    connect(URL2Download, &LinkLabel::clicked, this, &frmVersionInfo::URL2Download_Click);

    lblNote = new QLabel(details_);
    lblNote->setWordWrap(true);
    lblNote->setAlignment(Qt::AlignCenter);

    auto *detail = new QVBoxLayout(details_);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->addLayout(rows);
    detail->addWidget(frmDatabase);
    detail->addWidget(frmWhatsNew);
    detail->addWidget(lblNote);

    cmdAceptar = new QPushButton(this);
    cmdAceptar->setDefault(true);
    connect(cmdAceptar, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAceptar);
    buttons->addStretch(1);

    auto *top = new QVBoxLayout(this);
    top->addWidget(Status);
    top->addWidget(details_);
    top->addStretch(1);
    top->addLayout(buttons);
    // Only the width is fixed for good. The height is set again with each layout: at 96 dots per
    // inch 566 pixels for the results and 120 when nothing is newer.
    setFixedWidth(platform::pixelsFromTwips(kWidthTwips));
    // Needs Status, details_ and cmdAceptar, so it comes last. It also sets the first status,
    // which Translate then finds ready to repeat.
    Mostrar_Ocultar(false);
}

void frmVersionInfo::Translate()
{
    const auto text = [](const char *key, const char *english) {
        return GetTranslation(kVersionInfo, QString::fromLatin1(key), QString::fromLatin1(english));
    };
    setWindowTitle(text("VersionInfoCaption", "Last version available"));
    frmWhatsNew->setTitle(text("SeeWhatsNew", "See what's new"));
    lblNote->setText(text("CheckTheVersionsThereShouldBeAtLeastOneNewer",
                          "Check the versions, at least one app (or the database) should be upgraded."));
    for (int i = 0; i < kRows; ++i) {
        lblYouUsing[i]->setText(text("TheVersionYouAreUsingIs", "The version you're using is:"));
        lblAvailable[i]->setText(text("LastVersionAvailableIs", "Last version available is:"));
    }
    lblDB[0]->setText(text("TheDatabasesDateYouAreUsingIs", "The database's date you're using is:"));
    lblDB[1]->setText(text("LastDatabaseAvailableIsFrom", "Last database available is from:"));
    cmdAceptar->setText(GetTranslation(kVersionInfo, QStringLiteral("OkButton"), QStringLiteral("&Ok")));
    // The status too: a check under way shows it in the language chosen meanwhile.
    if (statusKey_)
        setStatus(statusKey_, statusEnglish_, statusSize_);
}

// Remembers the key, the English text and the size so that Translate can produce the same message
// in another language. Callers here pass string literals or kNoNewerKey, which last as long as the
// program.
void frmVersionInfo::setStatus(const char *key, const char *english, int pointSize)
{
    statusKey_ = key;
    statusEnglish_ = english;
    statusSize_ = pointSize;
    QFont f = Status->font();
    f.setPointSize(pointSize);
    Status->setFont(f);
    Status->setText(GetTranslation(kVersions, QString::fromLatin1(key), QString::fromLatin1(english)));
}

// Switches between the results and the "checking" layout. Both branches can replace the status, so
// a caller that wants a message of its own must set it after this call, not before.
void frmVersionInfo::Mostrar_Ocultar(bool Estado)
{
    details_->setVisible(Estado);
    cmdAceptar->setVisible(Estado);
    if (Estado) {
        if (qstrcmp(statusKey_, kNoNewerKey) != 0)
            setStatus("NewerVersionAvailable", "A newer version is available.");
        setFixedHeight(platform::pixelsFromTwips(kResultHeightTwips));
    } else {
        setStatus("TryingToFindAnActiveConnection", "Trying to find an active connection to Internet...");
        setFixedHeight(platform::pixelsFromTwips(kCheckingHeightTwips));
    }
}

// The first call hides the button and puts back the "checking" status and height, so the three
// lines after it have to follow in order to undo that.
void frmVersionInfo::noNewerLayout()
{
    Mostrar_Ocultar(false);
    setStatus(kNoNewerKey, "No newer version available.");
    cmdAceptar->setVisible(true);
    setFixedHeight(platform::pixelsFromTwips(kNothingNewerHeightTwips));
}

void frmVersionInfo::CheckAppsVersions()
{
    Translate();
    Mostrar_Ocultar(false);
    // Cleared first so that a failed query or an empty table leaves empty strings, not the
    // addresses of an earlier check.
    baseAddress_.clear();
    programPage_.clear();
    databasePage_.clear();
    databaseVersion_.clear();
    const SQLResult result = ado_.ExecuteSQL(QStringLiteral("SELECT * FROM Validations"), SQLDetect);
    // A result without a recordset gives a null pointer, which is tested before Eof. Only the
    // first row is used.
    if (const ado::RecordsetPtr &row = result.recordset(); row && !row->Eof()) {
        baseAddress_ = row->Value(QStringLiteral("URL2Check")).toString();
        programPage_ = row->Value(QStringLiteral("VersionCheck")).toString();
        databasePage_ = row->Value(QStringLiteral("DBCheck")).toString();
        databaseVersion_ = row->Value(QStringLiteral("Version")).toString();
    }
    CheckVersion();
    Delayer->start();
    // A check the user asked for shows that it is under way; a hidden one never shows.
    if (showIt_)
        show();
    else
        hide();
}

// Prepares the first of the two runs but does not start it; Delayer does. Address and page are
// joined as they stand, so any slash between them has to come from the table.
void frmVersionInfo::CheckVersion()
{
    checker_->version = runningVersion();
    checker_->url = baseAddress_ + programPage_;
    checker_->compare = platform::versionlist::Compare::FirstProgram;
    programPhase_ = true;
}

// Both runs start here, with whatever version, address and comparison were last stored in the
// checker.
void frmVersionInfo::Delayer_Timer()
{
    Delayer->stop();
    checker_->start();
}

// Fills in all the rows first and then decides from the label texts. A newer program wins over
// everything else, equal database texts mean nothing is newer, and what remains is a newer
// database alone. NewerVersion is emitted only for a newer program found by a hidden check.
void frmVersionInfo::WebVrChk1_VersionNewer(const QString &newer, const QString &siteAddress, const QString &given,
                                            const QString &list)
{
    Q_UNUSED(newer)
    Q_UNUSED(given)
    const platform::versionlist::VersionList parsed = platform::versionlist::parse(list);
    // The last line always ends up as the available database, while the line with the stored key
    // gives the one in use. With keys 1, 2 and 3 and a stored 2, DBUsing shows the text of 2 and
    // DBUpdate that of 3.
    for (const auto &line : parsed.databases) {
        if (line.key == databaseVersion_)
            DBUsing->setText(line.text);
        DBUpdate->setText(line.text);
    }
    const auto &names = ProgramNames();
    for (int i = 0; i < kRows; ++i) {
        Using[i]->setText(GetVersionInfo(AppFolder(), names[size_t(i)]).FileVersion);
        // A row no line reaches shows the installed version twice: never newer.
        NewOne[i]->setText(i < parsed.programLines.size() ? platform::versionlist::programVersion(parsed.programLines[i])
                                                          : Using[i]->text());
    }
    if (!programPhase_)
        setStatus("MP3IsUpdatedButNewerDatabase", "Tunekit is up to date, but there's a newer database.", 16);
    // The search stops at the first newer program; later code only asks whether there was one.
    int newerRow = -1;
    for (int i = 0; i < kRows && newerRow < 0; ++i)
        if (IsVersionLess(Using[i]->text(), NewOne[i]->text()))
            newerRow = i;
    // The page's anchor is the version without its dots: 3.1.2 would give "whats_new.asp#312".
    QString compact = runningVersion();
    compact.remove(u'.');
    URL2Download->setText(siteAddress + QStringLiteral("whats_new.asp#") + compact);
    // Without a site address the link would lead nowhere, so its whole box is hidden.
    frmWhatsNew->setVisible(!siteAddress.isEmpty());

    if (newerRow >= 0) {
        Mostrar_Ocultar(true);
        if (showIt_)
            showResultThen(&frmVersionInfo::NoNewerVersion);
        else
            Q_EMIT NewerVersion();
        return;
    }
    if (DBUsing->text() == DBUpdate->text()) {
        noNewerLayout();
        if (showIt_)
            showResultThen(&frmVersionInfo::NoNewerVersion);
        else
            Q_EMIT NoNewerVersion();
        return;
    }
    // Only the database is newer: a shown check says so with both dates.
    if (showIt_) {
        Mostrar_Ocultar(true);
        // Has to follow Mostrar_Ocultar(true), which has just set the general "newer version"
        // message.
        setStatus("MP3IsUpdatedButNewerDatabase", "Tunekit is up to date, but there's a newer database.", 16);
        showResultThen(&frmVersionInfo::NoNewerVersion);
    } else {
        Q_EMIT NoNewerVersion();
    }
}

// The first "not newer" answer concerns the programs and leads on to the database; the second ends
// the check.
void frmVersionInfo::WebVrChk1_VersionNotNewer()
{
    if (programPhase_) {
        checker_->version = databaseVersion_;
        checker_->url = baseAddress_ + databasePage_;
        checker_->compare = platform::versionlist::Compare::LastDatabase;
        // Must change before the next answer arrives, or that answer would set up the database run
        // again and the check would never end.
        programPhase_ = false;
        Delayer->start();
        return;
    }
    noNewerLayout();
    if (showIt_)
        showResultThen(&frmVersionInfo::NoNewerVersion);
    else
        Q_EMIT NoNewerVersion();
}

void frmVersionInfo::WebVrChk1_VersionCheckError(qint32 code)
{
    if (code != platform::WebVersionChecker::kNoConnection && code != platform::WebVersionChecker::kNotFound)
        return;
    Mostrar_Ocultar(false);
    // Set after Mostrar_Ocultar(false), which would otherwise put the "trying to find" message
    // over it.
    setStatus("CouldNotConnectOrFileNotFound", "Couldn't connect or the file was not found.");
    // A check the user asked for shows why it failed; the owner hears nothing.
    if (showIt_) {
        cmdAceptar->setVisible(true);
        setFixedHeight(platform::pixelsFromTwips(kNothingNewerHeightTwips));
        showResultThen(nullptr);
    }
}

// The signal goes out only after showModal has returned, and a null pointer means none is sent.
// Callers do nothing more with the window after this call; keep it their last step.
void frmVersionInfo::showResultThen(void (frmVersionInfo::*signal)())
{
    platform::dialogs().showModal(*this);
    if (signal)
        Q_EMIT(this->*signal)();
}

// The link's text is the full address built in WebVrChk1_VersionNewer, so changing the text
// changes the page that opens.
void frmVersionInfo::URL2Download_Click()
{
    OpenWebPage(URL2Download->text());
}
