#pragma once
// The catalogue window's regeneration: "Regenerate Database", the rescan the
// preferences ask for, the one at start-up, and "Add Folder" all run
// ListRefresh, which drives a CatalogueScan in the window: the tree and the
// list take no input while it runs (nor do the commands that start a scan or
// rebuild the tree), the status panels and the progress bar follow it, and at
// its end the list is emptied, the files and folders left out are named with
// their reasons, the bug mail is offered for the files that could not be
// added, the integrity report is offered when it has records,
// and a CD gets its name.
#include <QDateTime>
#include <QObject>
#include <functional>

#include "catalogue/catalogue_scan.h"
#include "tags/catalogue_row.h"

class frmMain;

// The progress bar's maximum and value for `done` of `total` files. The bar
// counts in int; larger counts are shown in proportion, and an empty scan
// shows an empty bar, not a busy one.
struct BarSteps {
    int maximum = 1;
    int value = 0;
};
BarSteps ProgressBarSteps(qint64 done, qint64 total);

class ScanCommands : public QObject, private ScanView {
    Q_OBJECT
public:
    explicit ScanCommands(frmMain &window);
    ~ScanCommands() override;

    // Scans the MP3 folder of the window's settings into the catalogue;
    // `ShowProgress` shows the progress bar in the status bar. A call while a
    // scan runs (from an event it let run) is refused: false.
    bool ListRefresh(bool ShowProgress);
    bool Running() const { return running_; }
    // What the last scan found and did.
    const ScanOutcome &LastScan() const { return last_; }

    // ListRefresh with the progress bar, then the whole tree anew.
    void submnuRegenerateDatabase_Click();
    // A folder chosen with the folder picker, scanned into the catalogue
    // without emptying it; the settings' MP3 folder and "Delete Before
    // Append" are in force again afterwards.
    void submnuAddFolder_Click();

    // What adding a file to the catalogue works with: the window's database
    // object, the program's CD cache, the volumes' answers, the progress line.
    CatalogueRowServices RowServices();
    // The date and time reports are written with.
    QDateTime Now() const { return now_ ? now_() : QDateTime::currentDateTime(); }

    // Seams for tests: the volumes' kinds and labels (the system's when
    // null), the report's clock (the system's when empty).
    void setVolumes(VolumeInfo *volumes) { volumes_ = volumes; }
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }

private:
    void showCounting() override;
    void showFile(const QString &file, qint64 done, qint64 total) override;
    void showDone(qint64 done, qint64 total) override;
    void yield() override;

    void setBar(qint64 done, qint64 total);
    void offerReport();
    // When `folder` lies on a CD-ROM, asks the disk's name for its CDs row.
    void NameCD(const QString &folder);
    VolumeInfo &volumes() { return volumes_ ? *volumes_ : systemVolumes_; }

    frmMain &window_;
    CDCache cds_;
    SystemVolumes systemVolumes_;
    VolumeInfo *volumes_ = nullptr;
    std::function<QDateTime()> now_;
    bool running_ = false;
    bool showProgress_ = false;
    ScanOutcome last_;
};
