#pragma once
// One listing run: the command line read, the list name asked when Tunedeck
// prepared a selection, the formats chosen, the rows read and handed as they
// come to the text list (and the workbook and the document when chosen), the
// lists put in place, the copies made to the synchronisation folder, and the
// prepared selection emptied. Each file is written beside its final name and
// put in place only once every file of the run is complete, so a failure, or
// the user closing the window, leaves an earlier list of that name as it was
// and keeps the selection's rows.
#include <QString>
#include <QStringList>

class ADOclass;
class ListingView;
class QWidget;
class StagedFiles;

// The process's exit status: 0 when the run did what was asked (or the user
// chose to end it before anything was read), 1 when it failed or was stopped.
enum ListingExit : int { ExitDone = 0, ExitFailed = 1 };

// The page a corrupted catalogue's message offers.
QString DownloadPage();

class ListingRun {
public:
    // `window` owns the dialogs the run shows; it may be null.
    ListingRun(ADOclass &ADO, ListingView &view, QWidget *window = nullptr);

    // Where the run writes its files before they take their places (its own
    // StagedFiles unless given); whatever is left there is removed when the
    // run ends.
    void setStaging(StagedFiles &staging) { staging_ = &staging; }

    // The run for the program's arguments joined by single blanks, compared
    // exactly: "" (ask the formats), "/auto" (the saved formats),
    // "ListsToPrint" (the prepared selection, under a name asked for), "/a",
    // "/e", "/w", "End"; anything else lists the catalogue as text only.
    int Run(const QString &commandLine);

    // Asks for the list name ("FileName:"). An answer is cut before its last
    // "."; an empty result takes "Listwright"; a name holding "/" or NUL, or
    // one that is "." or "..", is refused and asked again. False on Cancel.
    static bool AskListName(QString &name);

private:
    int fail(const QString &message);
    // The catalogue could not be read: a damaged file offers the download page.
    int readFailed();
    // Copies of the written lists in the synchronisation folder, put in place as the lists were.
    static bool copyToBriefcase(const QString &folder, const QStringList &files, QString &error);
    int listRows(const QString &outputCode, const QString &listName, bool fromSelection);

    ADOclass &ADO;
    ListingView &view_;
    QWidget *window_;
    StagedFiles *staging_ = nullptr;
};
