#include "shuttlebox/move_them.h"

#include <QFileInfo>
#include <QHash>

#include "platform/appfolder.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "shell/write_failure.h"
#include "shuttlebox/shuttle_files.h"
#include "shuttlebox/write_playlist.h"

using platform::Presence;
using platform::ProgramEnd;
using platform::RenameResult;

namespace {

const QString kCreatingList = QStringLiteral("Creating List of MP3s");
// Tunedeck starts, then adds one file after another.
constexpr int kTunedeckStartMs = 30000;
constexpr int kTunedeckPerFileMs = 1000;
// A message lists this many failures at most.
constexpr qsizetype kShownFailures = 40;

QString overwriteQuestion(const QString &name)
{
    return QStringLiteral("The file '") + name + QStringLiteral("' already exists in the target path.\n"
                                                               "Do you want to overwrite it?");
}

// The programs of the suite lie in one folder.
QString peer(const QString &program)
{
    return platform::executableFolder() + u'/' + program;
}

// The name a declined file waits under until the moves are done: its last
// three characters replaced by "kvx".
QString parkedName(const QString &name)
{
    return name.left(name.size() - 3) + QStringLiteral("kvx");
}

} // namespace

int TunedeckWaitMs(qsizetype files)
{
    return int(qMin<qint64>(kTunedeckStartMs + qint64(files) * kTunedeckPerFileMs, std::numeric_limits<int>::max()));
}

QString FailuresText(const QStringList &failures)
{
    QString text = QStringLiteral("Shuttlebox could not do everything:\n\n")
                   + failures.mid(0, kShownFailures).join(u'\n');
    if (failures.size() > kShownFailures)
        text += QStringLiteral("\n... and %1 more.").arg(failures.size() - kShownFailures);
    return WriteFailureMessage(text);
}

MoveRun::MoveRun(platform::ProgressWindow &view, platform::FileSteps &steps, platform::MonotonicClock &clock)
    : view_(view), steps_(steps), clock_(clock)
{
}

QString MoveRun::refusal(const QString &src, const QString &tgt) const
{
    const struct {
        const QString &folder;
        const char *which;
    } folders[] = {{src, "source"}, {tgt, "target"}};
    for (const auto &f : folders) {
        if (f.folder.trimmed().isEmpty())
            return QStringLiteral("No %1 folder was given.").arg(QLatin1String(f.which));
        if (!QFileInfo(f.folder).isDir())
            return QStringLiteral("The %1 folder \"%2\" does not exist.").arg(QLatin1String(f.which), f.folder);
    }
    QString why;
    const std::optional<bool> same = platform::sameFile(src, tgt, &why);
    if (!same)
        return QStringLiteral("The folders \"%1\" and \"%2\" cannot be compared: %3").arg(src, tgt, why);
    if (*same)
        return QStringLiteral("The source and the target are the same folder: \"%1\" and \"%2\".").arg(src, tgt);
    return {};
}

MoveRun::Outcome MoveRun::MoveThem(QString &src, QString &tgt, bool reList)
{
    Outcome out;
    out.refusal = refusal(src, tgt);
    if (!out.refusal.isEmpty())
        return out;
    AddBackslash(src);
    AddBackslash(tgt);
    // What an earlier move killed midway left in the target: its hidden
    // partial copies.
    platform::removeLeftoverCopies(tgt);
    view_.showWindow();
    view_.yield();
    moveFiles(src, tgt, out);
    handOn(reList, out);
    out.failures << WritePlaylist(view_, clock_);
    return out;
}

void MoveRun::moveFiles(const QString &src, const QString &tgt, Outcome &out)
{
    const QStringList files = FilesWithExtension(src, QStringLiteral("mp3"));
    view_.setProgressValue(0);
    view_.setProgressMaximum(int(qMax<qsizetype>(files.size(), 1)));
    platform::FileMover mover(steps_);
    QHash<QString, QString> parked; // the name a declined file waits under -> its own name
    int done = 0;
    for (const QString &f : files) {
        const QString source = src + f;
        const QString target = tgt + f;
        QString why;
        const Presence found = FileFound(target, &why);
        if (found == Presence::CannotTell) {
            out.failures << target + QStringLiteral(": whether a file is there cannot be told: ") + why;
        } else if (found == Presence::Exists
                   && platform::MsgBox(overwriteQuestion(f),
                                       platform::vbYesNo | platform::vbDefaultButton2 | platform::vbInformation)
                          != platform::vbYes) {
            // Set aside until the moves are done, never over another file;
            // where the name is taken the file simply stays as it is.
            const QString aside = parkedName(f);
            const RenameResult r = steps_.rename(source, src + aside, false, why);
            if (r == RenameResult::Done)
                parked.insert(aside, f);
            else if (r != RenameResult::Exists)
                out.failures << source + QStringLiteral(": setting it aside: ") + why;
        } else {
            // After Yes the file there stays until the moved one replaces it.
            const platform::FileMover::Result r = mover.move(source, target, found == Presence::Exists);
            if (r.placed)
                out.moved << target;
            else
                out.failures << source + QStringLiteral(": ") + r.failure;
        }
        view_.setProgressValue(++done);
        view_.yield();
    }
    out.failures << mover.finish();

    // Files set aside return under their own names; a ".kvx" file that was
    // there before takes the ".mp3" name. None replaces another file.
    for (const QString &k : FilesWithExtension(src, QStringLiteral("kvx"))) {
        const QString own = parked.value(k, k.left(k.size() - 3) + QStringLiteral("mp3"));
        QString why;
        switch (steps_.rename(src + k, src + own, false, why)) {
        case RenameResult::Done: break;
        case RenameResult::Exists:
            out.failures << src + k + QStringLiteral(": it cannot take back the name ") + own
                                + QStringLiteral(", which another file has; it stays as it is");
            break;
        default: out.failures << src + k + QStringLiteral(": renaming it to ") + own + QStringLiteral(": ") + why;
        }
    }
}

void MoveRun::handOn(bool reList, Outcome &out)
{
    bool tunedeckEnded = true;
    if (!out.moved.isEmpty()) {
        const int waitMs = TunedeckWaitMs(out.moved.size());
        const ProgramEnd end = platform::shell().startProgramAndWait(peer(QStringLiteral("Tunedeck")), out.moved, waitMs);
        const QString what = QStringLiteral("Tunedeck: ");
        switch (end.kind) {
        case ProgramEnd::Exited:
            if (end.exitCode != 0)
                out.failures << what + QStringLiteral("it could not add every moved file to the catalogue (exit status %1)")
                                           .arg(end.exitCode);
            break;
        case ProgramEnd::NotStarted: out.failures << what + QStringLiteral("it could not be started: ") + end.why; break;
        case ProgramEnd::Crashed: out.failures << what + QStringLiteral("it ended abnormally: ") + end.why; break;
        case ProgramEnd::StillRunning:
            tunedeckEnded = false;
            out.failures << what + QStringLiteral("it was still adding the moved files after %1 seconds").arg(waitMs / 1000);
            break;
        }
    }
    if (!reList)
        return;
    view_.setProgressText(kCreatingList);
    view_.yield();
    // The list must hold the moved files: Listwright reads the catalogue only
    // once Tunedeck has added them.
    if (!tunedeckEnded)
        out.failures << QStringLiteral("Listwright: not started, as Tunedeck had not finished");
    else if (!platform::shell().startProgram(peer(QStringLiteral("Listwright")), {QStringLiteral("/auto")}))
        out.failures << QStringLiteral("Listwright: it could not be started");
}
