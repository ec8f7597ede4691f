#include "tags/tag_writer.h"

#include <QFileInfo>
#include <QVariantList>
#include <cmath>

#include "db/adoclass.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/disk_sync.h"
#include "platform/eventloop.h"
#include "platform/files.h"
#include "platform/progress.h"
#include "shell/app_settings.h"
#include "shell/paths.h"
#include "shell/winamp.h"
#include "tags/rewrite_files.h"

namespace {

constexpr int kPollMs = 50;
constexpr qint64 kCopyBlock = 1024 * 1024;

// True while a rewrite runs: the writer yields to the event loop, and a timer
// or click must not start a second rewrite in the middle of the first.
bool g_rewriting = false;

class RewriteGuard {
public:
    RewriteGuard() : entered_(!g_rewriting) { g_rewriting = true; }
    ~RewriteGuard()
    {
        if (entered_)
            g_rewriting = false;
    }
    RewriteGuard(const RewriteGuard &) = delete;
    RewriteGuard &operator=(const RewriteGuard &) = delete;
    bool entered() const { return entered_; }

private:
    bool entered_;
};

WriteResult failed(const TagWriterSetup &setup, const QString &reason)
{
    if (setup.TellFailures)
        platform::MsgBox(reason, platform::vbOKOnly);
    return {WriteOutcome::Failed, reason};
}

// What a message about a write that failed for `reason` says first: that the
// disk is full, when it is; a user learns the cause before the details.
QString diskFullFirst(const QString &reason)
{
    return platform::reasonIsDiskFull(reason) ? QStringLiteral("The disk is full. ") : QString();
}

// Cuts the frames of the fields that the change emptied out of `body`.
bool removeEmptiedFrames(QByteArray &body, const ID3v2Info &OldV2, const ID3v2Info &V2)
{
    const struct {
        const QString ID3v2Info::*field;
        const char *frame;
    } fields[] = {{&ID3v2Info::Album, "TALB"}, {&ID3v2Info::Artist, "TPE1"}, {&ID3v2Info::Comment, "COMM"},
                  {&ID3v2Info::Genre, "TCON"}, {&ID3v2Info::Lyrics, "USLT"}, {&ID3v2Info::Title, "TIT2"},
                  {&ID3v2Info::Year, "TYER"}};
    bool removed = false;
    for (const auto &f : fields) {
        if (OldV2.*f.field == V2.*f.field || !(V2.*f.field).isEmpty())
            continue;
        const qsizetype before = body.size();
        RemoveID3v2Frame(body, f.frame);
        removed = removed || body.size() != before;
    }
    return removed;
}

// Reads exactly `count` bytes at `offset`; false when the file gives fewer.
bool readExactly(QIODevice &source, qint64 offset, qint64 count, QByteArray &bytes)
{
    bytes.clear();
    if (count == 0)
        return true;
    if (!source.seek(offset))
        return false;
    bytes = source.read(count);
    return bytes.size() == count;
}

enum class Beside { Written, Unreadable, Changed, Unwritable };

// Writes the new file: `head`, the source's bytes from `from` to `to`, `tail`;
// made durable before it may take the target's name, and left open, as an
// unnamed file can only be named while it is. A full disk shows at the latest
// when the buffered bytes go out.
Beside writeNewFile(QIODevice &source, QFileDevice &out, const QByteArray &head, qint64 from, qint64 to,
                    const QByteArray &tail, QString &error)
{
    if (!tags::writeAll(out, head, error))
        return Beside::Unwritable;
    if (!source.seek(from)) {
        error = source.errorString();
        return Beside::Unreadable;
    }
    for (qint64 at = from; at < to;) {
        const QByteArray block = source.read(std::min(kCopyBlock, to - at));
        if (block.isEmpty()) {
            error = source.errorString().isEmpty() ? QStringLiteral("The file ended before its audio did.")
                                                   : source.errorString();
            return Beside::Unreadable;
        }
        if (!tags::writeAll(out, block, error))
            return Beside::Unwritable;
        at += block.size();
        platform::yieldEvents();
    }
    if (!tags::writeAll(out, tail, error) || !platform::syncToDisk(out, error))
        return Beside::Unwritable;
    return Beside::Written;
}

bool readOnly(const QString &path)
{
    const QFileInfo info(path);
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

// Writes the new version of `file` into `out`, made as the file that will be
// `temporary`: `newV2` (the file's own ID3v2 part when none is given), its
// audio, `newV1`. The file must still be as `read` found it, or the new one
// would mix two versions of it. A new file that could not be written whole is
// removed.
Beside writeBeside(tags::RewriteFiles &files, const TagRead &read, const QString &file, const QString &temporary,
                   const std::optional<QByteArray> &newV2, const QByteArray &newV1,
                   std::unique_ptr<QFileDevice> &out, QString &reason)
{
    std::unique_ptr<QIODevice> source = files.openForReading(file, reason);
    if (!source)
        return Beside::Unreadable;
    const qint64 audioEnd = source->size() - read.OldID3v1Tag.size();
    QByteArray head;
    QByteArray tail;
    const bool asRead = audioEnd >= read.AudioStart && readExactly(*source, 0, read.AudioStart, head)
                        && readExactly(*source, audioEnd, read.OldID3v1Tag.size(), tail)
                        && head.mid(kID3v2HeaderSize, read.OldID3v2Body.size()) == read.OldID3v2Body
                        && tail == read.OldID3v1Tag;
    if (!asRead)
        return Beside::Changed;
    out = files.createNew(temporary, reason);
    if (!out)
        return Beside::Unwritable;
    // The new file has the song's permissions from the start, so that
    // nothing is left to do between its naming and its rename.
    out->setPermissions(QFile::permissions(file));
    const Beside written = writeNewFile(*source, *out, newV2.value_or(head), read.AudioStart, audioEnd, newV1, reason);
    if (written != Beside::Written) {
        out.reset();
        files.remove(temporary);
    }
    return written;
}

} // namespace

TagWriterSetup TagWriterSetupFrom(const AppSettings &settings)
{
    TagWriterSetup setup;
    setup.BackUpFiles = settings.BackUpFiles;
    setup.UpdateDBAfterEditing = settings.UpdateDBAfterEditing;
    return setup;
}

void SetProgressText(platform::ProgressSink *progress, const QString &text)
{
    if (!progress)
        return;
    progress->setProgressText(text);
    platform::yieldEvents();
}

WriteResult RewriteTags(const TagWriterSetup &setup, const CatalogueUpdate &update, ID3v1Info &V1, ID3v2Info &V2,
                        const ID3v2Info &OldV2, const TagRead &Read, const QString &Target, bool WriteV1,
                        bool WriteV2)
{
    RewriteGuard guard;
    if (!guard.entered())
        return failed(setup, QStringLiteral("The tags of another file are being written; '%1' was left as it was.")
                          .arg(Target));
    platform::BusyCursor busy;
    platform::yieldEvents();
    platform::MonotonicClock &clock = setup.Clock ? *setup.Clock : platform::steadyClock();
    tags::RewriteFiles &files = setup.Files ? *setup.Files : tags::systemFiles();
    auto step = [&](const char *text) { SetProgressText(setup.Progress, QLatin1String(text)); };

    if (Read.Path != Target)
        return failed(setup, QStringLiteral("The tags to write to '%1' were read from '%2'; the file was left as it was.")
                          .arg(Target, Read.Path));
    if (Read.HasV1 && Read.OldID3v1Tag.isEmpty())
        return failed(setup, QStringLiteral("'%1' was read without its ID3v1 tag; the file was left as it was.").arg(Target));

    QString reason;
    step("Creating the ID3v1 Tag");
    QByteArray newV1;
    if (WriteV1 && setup.OnlyMissingTags && Read.HasV1) {
        newV1 = Read.OldID3v1Tag;
    } else if (WriteV1) {
        const std::optional<QByteArray> block = BuildID3v1Tag(V1, &reason);
        if (!block)
            return failed(setup, reason);
        newV1 = *block;
    }

    step("Creating the ID3v2 Tag");
    QByteArray newV2;
    bool frameRemoved = false;
    if (WriteV2 && setup.OnlyMissingTags && Read.HasV2) {
        newV2 = QByteArray(kID3v2HeaderSize, '\0') + Read.OldID3v2Body; // the file's own tag stays
    } else if (WriteV2) {
        QByteArray body = Read.ID3v23Body();
        frameRemoved = removeEmptiedFrames(body, OldV2, V2);
        const std::optional<QByteArray> tag = BuildID3v2Tag(body, V2, &reason);
        if (!tag)
            return failed(setup, reason);
        newV2 = *tag;
    }
    const bool v2Changed = Read.OldID3v2Body != newV2.mid(kID3v2HeaderSize);
    if (Read.OldID3v1Tag == newV1 && !v2Changed && !frameRemoved)
        return {WriteOutcome::NothingToDo, {}};

    // A link is rewritten where it points, so the link stays a link.
    const QFileInfo targetInfo(Target);
    const QString file = targetInfo.isSymLink() ? targetInfo.canonicalFilePath() : Target;
    if (file.isEmpty() || !files.exists(file))
        return failed(setup, QStringLiteral("'%1' could not be found; nothing was written.").arg(Target));
    if (readOnly(file))
        return failed(setup, QStringLiteral("'%1' is read-only; its tags were not written.").arg(Target));

    if (setup.BackUpFiles) {
        step("Backing-Up the MP3");
        const QString folder = AppFolder() + QStringLiteral("/Backup");
        const QString backup = folder + u'/' + GetFileName(Target);
        if (!files.makeFolder(folder, reason) || !files.copy(file, backup, reason))
            return failed(setup, diskFullFirst(reason)
                                     + QStringLiteral("'%1' could not be backed up (%2); its tags were not written.")
                                           .arg(Target, reason));
        if (!platform::waitUntil(clock, kBackupWaitMs, kPollMs, [&] { return files.exists(backup); }))
            return failed(setup, QStringLiteral("The backup copy of '%1' did not appear in time; its tags were not written.")
                              .arg(Target));
    }

    step("Processing the MP3");
    const QString temporary = file + QStringLiteral(".bck");
    // Only the ID3v1 block changes: the ID3v2 tag is kept byte for byte.
    const bool onlyV1 = !v2Changed && !newV1.isEmpty();
    if (!onlyV1) {
        step("Reading the whole MP3 file");
        step("Writing the new MP3 file");
    }
    std::unique_ptr<QFileDevice> out;
    switch (writeBeside(files, Read, file, temporary, onlyV1 ? std::nullopt : std::optional(newV2), newV1, out,
                        reason)) {
    case Beside::Written: break;
    case Beside::Unreadable:
        return failed(setup, QStringLiteral("'%1' could not be read (%2); the file was left as it was.").arg(Target, reason));
    case Beside::Changed:
        return failed(setup, QStringLiteral("'%1' changed since its tags were read; the file was left as it was.")
                          .arg(Target));
    case Beside::Unwritable:
        return failed(setup, diskFullFirst(reason)
                                 + QStringLiteral("The new version of '%1' could not be written (%2); the file was "
                                                  "left as it was.")
                                       .arg(Target, reason));
    }

    int state = 0;
    qint32 position = 0;
    const QString playing = ReleaseFromPlayer(Target, state, position);
    if (!playing.isEmpty() && playing == Target)
        platform::waitUntil(clock, kPlayerLetGoMs, kPollMs, [] { return false; });
    // The new file, complete and on the disk, takes its temporary name only
    // right before it takes the target's: a rewrite cut short leaves no copy
    // of the song beside it.
    bool named = false;
    const bool replaced = platform::waitUntil(clock, kReplaceWaitMs, kPollMs, [&] {
        named = named || files.name(*out, temporary, reason);
        return named && files.replace(temporary, file, reason);
    });
    out.reset();
    ResumeInPlayer(playing, Target, state, position);
    if (!replaced) {
        if (named)
            files.remove(temporary);
        return failed(setup, QStringLiteral("'%1' could not be replaced (%2); the file was left as it was.")
                          .arg(Target, reason));
    }

    WriteResult result{WriteOutcome::Written, {}};
    if (setup.UpdateDBAfterEditing && update) {
        step("Updating the Database information");
        if (!update(V2, Target, reason))
            result.Reason = reason;
    }
    platform::yieldEvents();
    return result;
}

WriteResult WriteTags(ADOclass &ADO, const TagWriterSetup &setup, ID3v1Info &V1, ID3v2Info &V2,
                      const ID3v2Info &OldV2, const TagRead &Read, const QString &Target, bool WriteV1, bool WriteV2)
{
    const CatalogueUpdate editMP3 = [&ADO](const ID3v2Info &v2, const QString &path, QString &reason) {
        ADO.ExecuteSQL(QStringLiteral("EditMP3"), SQLStored | SQLUpdate,
                       QVariantList{v2.Title, v2.Artist, v2.Album, v2.Year, v2.Comment, GenreName(v2.Genre),
                                    v2.Lyrics, path},
                       QStringLiteral("?"));
        reason = ADO.Reason;
        return ADO.SQLSucceded;
    };
    return RewriteTags(setup, editMP3, V1, V2, OldV2, Read, Target, WriteV1, WriteV2);
}

QString ReleaseFromPlayer(const QString &Target, int &State, qint32 &Position)
{
    if (!FindWinamp())
        return {};
    State = WinampPlayState();
    if ((State & 1) == 0)
        return {};
    const QString current = WinampCurrentFile();
    if (current == Target) {
        Position = qint32(std::lround(WinampPosition()));
        WinampStop();
    }
    return current;
}

void ResumeInPlayer(const QString &Playing, const QString &Target, int State, qint32 Position)
{
    if (Playing.isEmpty() || Playing != Target || !FindWinamp())
        return;
    int index = 0;
    if (WinampHasFile(Target)) {
        index = WinampIndexOf(Target);
    } else {
        WinampEnqueue(Target);
        index = WinampListLength() - 1;
    }
    WinampSetListPos(index);
    WinampPlay();
    // Halves go to the even second, as the player's remote always rounded.
    WinampJumpTo(int(std::nearbyint(Position / 1000.0)), 0);
    if (State == 3)
        WinampPause();
}
