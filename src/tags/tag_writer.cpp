#include "tags/tag_writer.h"

#include <QFileInfo>
#include <QSet>
#include <QVariantList>
#include <cmath>

#include "db/adoclass.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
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
// left open, as an unnamed file can only be named while it is. It is made
// durable with the rest of its group before it may take the target's name; a
// full disk shows at the latest when its buffered bytes go out then.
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
    if (!tags::writeAll(out, tail, error))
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

namespace {

// One file of a group on its way to the disk.
struct Underway {
    TagRewrite *job = nullptr;
    QString file;      // the target, a link followed to the file it names
    QString temporary; // the name the new version takes right before the file's
    QByteArray newV1;
    QByteArray newV2;
    bool onlyV1 = false; // the ID3v2 part is kept byte for byte
    std::unique_ptr<QFileDevice> backup; // the backup copy, open to be synced
    std::unique_ptr<QFileDevice> out;    // the new version, open until it is renamed
    bool replaced = false;
};

// The steps of RewriteTagsTogether for one group, in their order.
class GroupRewrite {
public:
    GroupRewrite(const TagWriterSetup &setup, const CatalogueUpdate &update)
        : setup_(setup), update_(update), clock_(setup.Clock ? *setup.Clock : platform::steadyClock()),
          files_(setup.Files ? *setup.Files : tags::systemFiles()),
          backupFolder_(AppFolder() + QStringLiteral("/Backup"))
    {
    }

    void run(QList<TagRewrite> &jobs, qsizetype from, qsizetype to)
    {
        std::vector<Underway> group;
        group.reserve(size_t(to - from));
        for (qsizetype i = from; i < to; ++i) {
            Underway u;
            u.job = &jobs[i];
            if (plan(u) && backUp(u) && writeNew(u))
                group.push_back(std::move(u));
        }
        syncAll(group);
        for (Underway &u : group) {
            if (u.out)
                replace(u);
        }
        syncFolders(group);
        for (Underway &u : group) {
            if (u.replaced)
                updateCatalogue(u);
        }
        platform::yieldEvents();
    }

private:
    void step(const char *text) { SetProgressText(setup_.Progress, QLatin1String(text)); }

    // Ends `u` as a failure: what it wrote so far goes, its file stays as it was.
    bool fail(Underway &u, const QString &reason)
    {
        u.job->Result = failed(setup_, reason);
        u.backup.reset();
        dropNew(u);
        return false;
    }
    void dropNew(Underway &u)
    {
        if (!u.out)
            return;
        const bool named = !platform::isUnnamedFile(*u.out);
        u.out.reset();
        if (named)
            files_.remove(u.temporary);
    }

    // What the file is to become, or why nothing is written.
    bool plan(Underway &u)
    {
        TagRewrite &job = *u.job;
        const TagRead &Read = job.Read;
        const QString &Target = job.Target;
        if (Read.Path != Target)
            return fail(u, QStringLiteral("The tags to write to '%1' were read from '%2'; the file was left as it was.")
                               .arg(Target, Read.Path));
        if (Read.HasV1 && Read.OldID3v1Tag.isEmpty())
            return fail(u, QStringLiteral("'%1' was read without its ID3v1 tag; the file was left as it was.").arg(Target));

        QString reason;
        step("Creating the ID3v1 Tag");
        if (job.WriteV1 && setup_.OnlyMissingTags && Read.HasV1) {
            u.newV1 = Read.OldID3v1Tag;
        } else if (job.WriteV1) {
            const std::optional<QByteArray> block = BuildID3v1Tag(job.V1, &reason);
            if (!block)
                return fail(u, reason);
            u.newV1 = *block;
        }

        step("Creating the ID3v2 Tag");
        bool frameRemoved = false;
        if (job.WriteV2 && setup_.OnlyMissingTags && Read.HasV2) {
            u.newV2 = QByteArray(kID3v2HeaderSize, '\0') + Read.OldID3v2Body; // the file's own tag stays
        } else if (job.WriteV2) {
            QByteArray body = Read.ID3v23Body();
            frameRemoved = removeEmptiedFrames(body, job.OldV2, job.V2);
            const std::optional<QByteArray> tag = BuildID3v2Tag(body, job.V2, &reason);
            if (!tag)
                return fail(u, reason);
            u.newV2 = *tag;
        }
        const bool v2Changed = Read.OldID3v2Body != u.newV2.mid(kID3v2HeaderSize);
        if (Read.OldID3v1Tag == u.newV1 && !v2Changed && !frameRemoved) {
            job.Result = {WriteOutcome::NothingToDo, {}};
            return false;
        }
        // Only the ID3v1 block changes: the ID3v2 tag is kept byte for byte.
        u.onlyV1 = !v2Changed && !u.newV1.isEmpty();

        // A link is rewritten where it points, so the link stays a link.
        const QFileInfo targetInfo(Target);
        u.file = targetInfo.isSymLink() ? targetInfo.canonicalFilePath() : Target;
        u.temporary = u.file + QStringLiteral(".bck");
        if (u.file.isEmpty() || !files_.exists(u.file))
            return fail(u, QStringLiteral("'%1' could not be found; nothing was written.").arg(Target));
        if (readOnly(u.file))
            return fail(u, QStringLiteral("'%1' is read-only; its tags were not written.").arg(Target));
        return true;
    }

    // The backup copy, whole under its name; made durable with the group.
    bool backUp(Underway &u)
    {
        if (!setup_.BackUpFiles)
            return true;
        step("Backing-Up the MP3");
        const QString &Target = u.job->Target;
        const QString backup = backupFolder_ + u'/' + GetFileName(Target);
        QString reason;
        if (!files_.makeFolder(backupFolder_, reason) || !files_.copy(u.file, backup, reason))
            return fail(u, diskFullFirst(reason)
                               + QStringLiteral("'%1' could not be backed up (%2); its tags were not written.")
                                     .arg(Target, reason));
        if (!platform::waitUntil(clock_, kBackupWaitMs, kPollMs, [&] { return files_.exists(backup); }))
            return fail(u, QStringLiteral("The backup copy of '%1' did not appear in time; its tags were not written.")
                               .arg(Target));
        auto copy = std::make_unique<QFile>(backup);
        if (!copy->open(QIODevice::ReadOnly))
            return fail(u, QStringLiteral("'%1' could not be backed up (%2); its tags were not written.")
                               .arg(Target, copy->errorString()));
        u.backup = std::move(copy);
        backedUp_ = true;
        return true;
    }

    // The new version beside the file, not yet durable.
    bool writeNew(Underway &u)
    {
        const QString &Target = u.job->Target;
        step("Processing the MP3");
        if (!u.onlyV1) {
            step("Reading the whole MP3 file");
            step("Writing the new MP3 file");
        }
        QString reason;
        switch (writeBeside(files_, u.job->Read, u.file, u.temporary, u.onlyV1 ? std::nullopt : std::optional(u.newV2),
                            u.newV1, u.out, reason)) {
        case Beside::Written: return true;
        case Beside::Unreadable:
            return fail(u, QStringLiteral("'%1' could not be read (%2); the file was left as it was.").arg(Target, reason));
        case Beside::Changed:
            return fail(u, QStringLiteral("'%1' changed since its tags were read; the file was left as it was.")
                               .arg(Target));
        case Beside::Unwritable: return fail(u, unwritable(Target, reason));
        }
        return fail(u, unwritable(Target, reason));
    }

    static QString unwritable(const QString &Target, const QString &reason)
    {
        return diskFullFirst(reason)
               + QStringLiteral("The new version of '%1' could not be written (%2); the file was left as it was.")
                     .arg(Target, reason);
    }

    // Every copy of the group goes to the disk at once, then each is waited
    // for: a sync shared by all rather than one after the other. The backups'
    // names are made durable before any file is replaced.
    void syncAll(std::vector<Underway> &group)
    {
        QString reason;
        for (Underway &u : group) {
            if (u.backup && !files_.startSync(*u.backup, reason))
                fail(u, backupNotDurable(u, reason));
            else if (u.out && !files_.startSync(*u.out, reason))
                fail(u, unwritable(u.job->Target, reason));
        }
        for (Underway &u : group) {
            if (u.backup && !files_.sync(*u.backup, reason))
                fail(u, backupNotDurable(u, reason));
            else if (u.out && !files_.sync(*u.out, reason))
                fail(u, unwritable(u.job->Target, reason));
        }
        if (backedUp_ && !files_.syncFolder(backupFolder_, reason)) {
            for (Underway &u : group) {
                if (u.backup)
                    fail(u, backupNotDurable(u, reason));
            }
        }
        for (Underway &u : group)
            u.backup.reset();
    }

    QString backupNotDurable(const Underway &u, const QString &reason) const
    {
        return diskFullFirst(reason)
               + QStringLiteral("'%1' could not be backed up (%2); its tags were not written.").arg(u.job->Target, reason);
    }

    void replace(Underway &u)
    {
        const QString &Target = u.job->Target;
        QString reason;
        int state = 0;
        qint32 position = 0;
        const QString playing = ReleaseFromPlayer(Target, state, position);
        if (!playing.isEmpty() && playing == Target)
            platform::waitUntil(clock_, kPlayerLetGoMs, kPollMs, [] { return false; });
        // The new file, complete and on the disk, takes its temporary name only
        // right before it takes the target's: a rewrite cut short leaves no copy
        // of the song beside it.
        bool named = false;
        const bool replaced = platform::waitUntil(clock_, kReplaceWaitMs, kPollMs, [&] {
            named = named || files_.name(*u.out, u.temporary, reason);
            return named && files_.replace(u.temporary, u.file, reason);
        });
        u.out.reset();
        ResumeInPlayer(playing, Target, state, position);
        if (!replaced) {
            if (named)
                files_.remove(u.temporary);
            fail(u, QStringLiteral("'%1' could not be replaced (%2); the file was left as it was.").arg(Target, reason));
            return;
        }
        u.replaced = true;
        u.job->Result = {WriteOutcome::Written, {}};
    }

    // The renames are made durable before any catalogue row tells of them.
    void syncFolders(const std::vector<Underway> &group)
    {
        QSet<QString> folders;
        for (const Underway &u : group) {
            if (u.replaced)
                folders.insert(QFileInfo(u.file).path());
        }
        QString reason;
        for (const QString &folder : std::as_const(folders))
            files_.syncFolder(folder, reason); // a file replaced stays replaced; only a power cut could undo it
    }

    void updateCatalogue(Underway &u)
    {
        if (!setup_.UpdateDBAfterEditing || !update_)
            return;
        step("Updating the Database information");
        QString reason;
        if (!update_(u.job->V2, u.job->Target, reason))
            u.job->Result.Reason = reason;
    }

    const TagWriterSetup &setup_;
    const CatalogueUpdate &update_;
    platform::MonotonicClock &clock_;
    tags::RewriteFiles &files_;
    const QString backupFolder_;
    bool backedUp_ = false;
};

} // namespace

void RewriteTagsTogether(const TagWriterSetup &setup, const CatalogueUpdate &update, QList<TagRewrite> &files)
{
    RewriteGuard guard;
    if (!guard.entered()) {
        for (TagRewrite &job : files)
            job.Result = failed(setup, QStringLiteral("The tags of another file are being written; '%1' was left as "
                                                      "it was.")
                                           .arg(job.Target));
        return;
    }
    platform::BusyCursor busy;
    platform::yieldEvents();
    for (qsizetype from = 0; from < files.size(); from += kRewriteGroup)
        GroupRewrite(setup, update).run(files, from, std::min(files.size(), from + kRewriteGroup));
}

WriteResult RewriteTags(const TagWriterSetup &setup, const CatalogueUpdate &update, ID3v1Info &V1, ID3v2Info &V2,
                        const ID3v2Info &OldV2, const TagRead &Read, const QString &Target, bool WriteV1,
                        bool WriteV2)
{
    QList<TagRewrite> one{TagRewrite{V1, V2, OldV2, Read, Target, WriteV1, WriteV2, {}}};
    RewriteTagsTogether(setup, update, one);
    V1 = one.front().V1;
    V2 = one.front().V2;
    return one.front().Result;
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
