#pragma once
// Moving the MP3 files of a source folder into a target folder, then handing
// them on: Tunedeck adds the moved files to the catalogue, Listwright lists the
// catalogue again once Tunedeck has finished, and the player's playlist file
// is rebuilt.
//
// No file is ever lost or replaced unasked: a move within one file system is
// a rename that never replaces; across file systems the file is copied,
// synced and checked before its source goes; a file of the same name in the
// target is replaced only after the user said Yes, and only by the complete
// moved file in one rename. A file whose presence cannot be told is left
// where it is. Every failure is listed at the end.
#include <QString>
#include <QStringList>

#include "platform/clock.h"
#include "platform/file_moves.h"
#include "platform/progress.h"

class MoveRun {
public:
    // `view` is frmMain in the program.
    explicit MoveRun(platform::ProgressWindow &view, platform::FileSteps &steps = platform::systemFileSteps(),
                     platform::MonotonicClock &clock = platform::steadyClock());

    struct Outcome {
        QString refusal;      // why the folders were refused; nothing was done then
        QStringList moved;    // the target path of every moved file, in move order
        QStringList failures; // "what: cause", one line each
    };
    // Moves, hands on and rebuilds the playlist. `src` and `tgt` get their
    // trailing "/"; `reList` starts Listwright.
    Outcome MoveThem(QString &src, QString &tgt, bool reList);

private:
    QString refusal(const QString &src, const QString &tgt) const;
    void moveFiles(const QString &src, const QString &tgt, Outcome &out);
    void handOn(bool reList, Outcome &out);

    platform::ProgressWindow &view_;
    platform::FileSteps &steps_;
    platform::MonotonicClock &clock_;
};

// How long Shuttlebox waits for Tunedeck to add `files` moved files.
int TunedeckWaitMs(qsizetype files);
// The one message that lists a run's failures; a full disk among them told first.
QString FailuresText(const QStringList &failures);
