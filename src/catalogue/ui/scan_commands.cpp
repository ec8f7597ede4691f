#include "catalogue/ui/scan_commands.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <limits>

#include "catalogue/bug_mail.h"
#include "catalogue/integrity_report.h"
#include "catalogue/left_out.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/frmmain.h"
#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "shell/app_settings.h"
#include "shell/paths.h"
#include "shell/translation.h"

namespace {

const QString kRegenerate = QStringLiteral("submnuRegenerateDatabase");
const QString kAddFolder = QStringLiteral("submnuAddFolder");
const QString kRefreshTree = QStringLiteral("submnuRefreshTree");
const QString kCDROM = QStringLiteral("CD-ROM");

QString countText(qint64 done, qint64 total)
{
    return QString::number(done) + u'/' + QString::number(total);
}

} // namespace

ScanCommands::ScanCommands(frmMain &window) : window_(window)
{
    CommandRegistry &commands = window_.Commands();
    commands.setHandler(kRegenerate, [this] { submnuRegenerateDatabase_Click(); });
    commands.setHandler(kAddFolder, [this] { submnuAddFolder_Click(); });
    // A tree rebuilt while the scan writes would show half a catalogue; the
    // scan's callers rebuild it when it ends.
    commands.setOffWhileScanning(kRefreshTree);
    connect(&window_, &frmMain::regenerateRequested, this, [this](bool showProgress) { ListRefresh(showProgress); });
}

ScanCommands::~ScanCommands() = default;

CatalogueRowServices ScanCommands::RowServices()
{
    return {window_.ADO(), cds_, volumes(), window_.Progress()};
}

bool ScanCommands::ListRefresh(bool ShowProgress)
{
    if (running_)
        return false;
    running_ = true;
    CommandRegistry &commands = window_.Commands();
    commands.setScanRunning(true);
    // The tree and the list get back the state they had; while the scan runs
    // nothing gives them input (the window's rule while a scan runs).
    const bool treeEnabled = window_.TV->isEnabled();
    const bool listEnabled = window_.LV->isEnabled();
    window_.TV->setEnabled(false);
    window_.LV->setEnabled(false);
    showProgress_ = ShowProgress;
    if (ShowProgress) {
        window_.PlaceProgressBar(2, 40);
        window_.PBar->setVisible(true);
        platform::yieldEvents();
    }

    const AppSettings &settings = window_.Settings();
    const ScanJob job{settings.MP3Directory, settings.DeleteBeforeAppend, ReportFilePath(), now_};
    last_ = CatalogueScan(RowServices()).Run(job, *this);

    window_.Panel(QStringLiteral("Blank"))->clear();
    window_.Panel(QStringLiteral("Playing"))->clear();
    platform::yieldEvents();
    window_.Browse().activation.EmptyList();

    // What no bug causes comes first: the write that stopped the scan, a
    // full disk, a report that could not be written. The bug mail is offered
    // for the files that could not be added for other reasons.
    QStringList maybeBugs = last_.Failures;
    QStringList diskFull;
    if (!last_.Completed && !maybeBugs.isEmpty())
        platform::MsgBox(ScanStoppedMessage(maybeBugs.takeLast()), platform::vbOKOnly | platform::vbExclamation);
    // Whatever the cause, the user learns which files and folders the
    // catalogue lacks and why, not only the reasons the bug mail would carry.
    if (!last_.LeftOut.isEmpty())
        platform::MsgBox(LeftOutMessage(last_.LeftOut), platform::vbOKOnly | platform::vbExclamation);
    for (const QString &failure : std::as_const(maybeBugs))
        if (platform::reasonIsDiskFull(failure))
            diskFull << failure;
    maybeBugs.removeIf(platform::reasonIsDiskFull);
    if (last_.Completed && !diskFull.isEmpty()) {
        // One reason stands for all: the disk was full for each.
        QString told = diskFull.first();
        if (diskFull.size() > 1)
            told += QStringLiteral("\n(%1 files could not be added.)").arg(diskFull.size());
        platform::MsgBox(WriteFailureMessage(told), platform::vbOKOnly | platform::vbExclamation);
    }
    if (!last_.ReportError.isEmpty())
        platform::MsgBox(WriteFailureMessage(last_.ReportError), platform::vbOKOnly | platform::vbExclamation);
    if (!maybeBugs.isEmpty())
        OfferBugMail(ScanBugMailQuestion(), maybeBugs.join(u'\r'));
    if (last_.ReportError.isEmpty() && last_.Completed && last_.ReportHasRecords)
        offerReport();

    window_.TV->setEnabled(treeEnabled);
    window_.LV->setEnabled(listEnabled);
    window_.PBar->setVisible(false);
    showProgress_ = false;
    commands.setScanRunning(false);
    running_ = false;

    NameCD(job.Folder);
    return true;
}

void ScanCommands::submnuRegenerateDatabase_Click()
{
    if (ListRefresh(true))
        window_.LoadTreeView(QString());
}

void ScanCommands::submnuAddFolder_Click()
{
    const QString folder = platform::dialogs().chooseFolder(QString(), AppFolder());
    if (folder.isEmpty())
        return;
    AppSettings &settings = window_.Settings();
    const QString kept = settings.MP3Directory;
    settings.DeleteBeforeAppend = false;
    settings.MP3Directory = folder;
    ListRefresh(false);
    window_.LoadTreeView(QString());
    settings.MP3Directory = kept;
    settings.DeleteBeforeAppend = GetFlag(prefs::kProgram, prefs::kPreferences, prefs::kDeleteBeforeAppend, false);
}

void ScanCommands::offerReport()
{
    const QString text = QStringLiteral("There were some 'mistakes' while trying to get all the info.\n"
                                        " Would you like to see the report now?\n\nA file named \"") +
                         kReportFileName +
                         QStringLiteral("\"\nhas been saved in this application folder for future reference");
    if (platform::MsgBox(text, platform::vbYesNo | platform::vbExclamation, QStringLiteral("Mistakes")) ==
        platform::vbYes)
        platform::openDocument(ReportFilePath());
}

void ScanCommands::NameCD(const QString &folder)
{
    // A path inside the folder: the volume that holds the folder's own files.
    const QString inside = folder.endsWith(u'/') ? folder : folder + u'/';
    if (volumes().driveType(inside) != kCDROM)
        return;
    const QString label = volumes().volumeLabel(inside);
    QString name;
    if (!platform::dialogs().inputBox(GetTranslation(QStringLiteral("Messages"), QStringLiteral("TypeTheNewNameForTheCD"),
                                                     QStringLiteral("Type the new name for the CD")),
                                      GetTranslation(QStringLiteral("Messages"), QStringLiteral("CDsName"),
                                                     QStringLiteral("CD's Name")),
                                      label, &name) ||
        name.isEmpty())
        return;
    ADOclass &ADO = window_.ADO();
    const SQLResult found = ADO.ExecuteSQL(QStringLiteral("SELECT ID\rFROM CDs\rWHERE CDLabel = ?\rORDER BY ID"),
                                           SQLSelect, QVariantList{label}, QStringLiteral("?"));
    const ado::RecordsetPtr &rows = found.recordset();
    if (!ADO.SQLSucceded || !rows || rows->Eof())
        return;
    ADO.ExecuteSQL(QStringLiteral("UPDATE CDs SET CDDescription = ? WHERE ID = ?"), SQLUpdate,
                   QVariantList{name, rows->Value(0)}, QStringLiteral("?"));
}

// ---- what the window shows of the scan -------------------------------------

void ScanCommands::showCounting()
{
    setBar(0, 0);
    window_.Panel(QStringLiteral("Playing"))
        ->setText(GetTranslation(QStringLiteral("Progress"), QStringLiteral("CountingMP3s"),
                                 QStringLiteral("Counting MP3s")));
}

void ScanCommands::showFile(const QString &file, qint64 done, qint64 total)
{
    window_.Panel(QStringLiteral("Playing"))
        ->setText(GetTranslation(QStringLiteral("Progress"), QStringLiteral("AddingFile"), QStringLiteral("Adding"))
                  + QStringLiteral(": ") + file);
    showDone(done, total);
}

void ScanCommands::showDone(qint64 done, qint64 total)
{
    window_.Panel(QStringLiteral("Blank"))->setText(countText(done, total));
    setBar(done, total);
}

void ScanCommands::yield()
{
    platform::yieldEventsNow();
}

BarSteps ProgressBarSteps(qint64 done, qint64 total)
{
    // The bar counts in int: a larger count is shown in proportion.
    constexpr qint64 kMost = std::numeric_limits<int>::max();
    total = std::max<qint64>(total, 0);
    done = std::clamp<qint64>(done, 0, total);
    const qint64 scale = total > kMost ? total / kMost + 1 : 1;
    // No file at all: an empty bar rather than a busy one.
    return {int(std::max<qint64>(total / scale, 1)), int(done / scale)};
}

void ScanCommands::setBar(qint64 done, qint64 total)
{
    if (!showProgress_)
        return;
    const BarSteps steps = ProgressBarSteps(done, total);
    window_.PBar->setMaximum(steps.maximum);
    window_.PBar->setValue(steps.value);
}
