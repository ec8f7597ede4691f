#pragma once
// The catalogue's regeneration from the MP3 folder, without windows: the
// folders are counted and walked (scan_plan.h), each MP3 file's tags are read
// once, a file that lacks a tag gets an integrity-report record, and its row
// is added or updated (AddOrUpdateMP3). What a window shows of it goes through
// ScanView.
//
// Rows are committed in batches (a few hundred files, or what 250 ms gave),
// each in one transaction: a scan that is killed loses at most its open batch
// and leaves the catalogue as the last commit left it. With "Delete Before
// Append" the table is emptied in the first batch, so the catalogue is never
// seen empty, and a killed scan leaves the files scanned so far. A file
// counts as scanned only once its batch is committed.
//
// A file or folder that cannot be read, or a file that cannot be added,
// gets a record with its reason.
//
// The new report is written beside the old one and takes its place when the
// scan has ended; a report that cannot be written leaves the old one and
// does not stop the scan.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "catalogue/left_out.h"
#include "platform/clock.h"
#include "tags/catalogue_row.h"

// What a window shows of a running scan. The scan calls it at most every
// kYieldMs (and at its steps), never per file.
class ScanView {
public:
    virtual ~ScanView() = default;
    // The folders are being counted.
    virtual void showCounting() = 0;
    // `file` (a name) is being read; `done` files of `total` are scanned.
    virtual void showFile(const QString &file, qint64 done, qint64 total) = 0;
    // The step is over: `done` of `total`.
    virtual void showDone(qint64 done, qint64 total) = 0;
    // Lets the window's events run: while the scan runs, nothing else does
    // (the statements' own yields are held).
    virtual void yield() = 0;
};

struct ScanJob {
    QString Folder;
    bool DeleteBeforeAppend = false;
    QString ReportFile;                // where the integrity report goes
    std::function<QDateTime()> Now;    // the report's date; the system's when empty
};

// Where the time of a scan went, in nanoseconds.
struct ScanTimes {
    qint64 total = 0;
    qint64 walk = 0;      // listing and counting the folders
    qint64 tags = 0;      // reading the files' tags
    qint64 catalogue = 0; // rows, batches and commits
    qint64 report = 0;
    qint64 window = 0;    // what the view did (its texts and the events it let run)
};

struct ScanOutcome {
    QString ScannedFolder; // as the report names it
    qint64 FileCount = 0;  // MP3 files found
    qint64 Scanned = 0;    // files whose batch was committed
    // Why folders could not be read (found by the count, so first), files
    // could not be added and records could not be held, in scan order.
    QStringList Failures;
    // The folders and files the catalogue does not have for a failure of
    // their own (each reason is among the failures too), in the same order.
    // The report has a record of each (but of those it cannot hold), so it
    // never says that every file was read when one was not.
    QList<LeftOutEntry> LeftOut;
    // False when the catalogue could not be written and the scan stopped
    // (the reason is the last failure); the old report then stays.
    bool Completed = true;
    bool ReportHasRecords = false;
    // Why the new report could not take the old one's place; empty when it
    // did, or when the scan stopped.
    QString ReportError;
    ScanTimes Times;
};

class CatalogueScan {
public:
    static constexpr int kBatchFiles = 400;
    static constexpr int kBatchMs = 250;
    static constexpr int kYieldMs = 50;

    explicit CatalogueScan(const CatalogueRowServices &services,
                           platform::MonotonicClock &clock = platform::steadyClock());

    ScanOutcome Run(const ScanJob &job, ScanView &view);

private:
    CatalogueRowServices services_;
    platform::MonotonicClock &clock_;
};
