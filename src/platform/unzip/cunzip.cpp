/*
 * Lists and unpacks zip archives through libzip. Directory() reads the members into entries_, the
 * caller marks some of them, and Unzip() turns the marks into a list of names for extract() to
 * match. Members lose their folders and go first into temporary files in the target folder; these
 * are renamed only once the whole archive has been walked, so a cancel or an exceeded limit leaves
 * existing files as they were. The outcome is kept in status_, reason_ and extracted_.
 */
#include "platform/unzip/cunzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace platform {

namespace {

// Reads and writes go in pieces of this size, so a member of any declared
// size costs this much memory.
constexpr qint64 kChunkBytes = 64 * 1024;

QString methodName(zip_uint16_t method)
{
    switch (method) {
    case ZIP_CM_STORE:
        return QStringLiteral("Stored");
    case ZIP_CM_DEFLATE:
        return QStringLiteral("Deflated");
    case ZIP_CM_DEFLATE64:
        return QStringLiteral("Deflate64");
    case ZIP_CM_BZIP2:
        return QStringLiteral("BZip2");
    case ZIP_CM_LZMA:
        return QStringLiteral("LZMA");
    case ZIP_CM_XZ:
        return QStringLiteral("XZ");
    default:
        return QStringLiteral("Unknown");
    }
}

// A failed zip_open() returns only a number, with no archive to ask for the text. The text belongs
// to the error object, so it is copied before zip_error_fini() frees it.
QString openFailure(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Writes the reason only on failure. On success the caller owns the handle and must release it.
zip_t *openArchive(const QString &path, QString *reason)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        *reason = QStringLiteral("%1: %2").arg(path, openFailure(code));
    return archive;
}

// Folders end with a separator; links, devices and the like carry a file type
// other than a plain file in the Unix mode of their attributes.
bool isPlainFile(zip_t *archive, zip_uint64_t index, const QString &name)
{
    if (name.endsWith(u'/') || name.endsWith(u'\\'))
        return false;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // A member whose attributes cannot be read counts as a plain file.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return true;
    // Unix archivers keep the file mode in the upper 16 bits: 0x81A40000 gives mode 0100644, a
    // regular file, while 0xA1FF0000 gives 0120777, a symbolic link. A type of 0 means that only
    // permissions were stored, and it passes as a file.
    if (system == ZIP_OPSYS_UNIX) {
        const zip_uint32_t type = (attributes >> 16) & S_IFMT;
        return type == 0 || type == S_IFREG;
    }
    constexpr zip_uint32_t kDosFolder = 0x10;
    return (attributes & kDosFolder) == 0;
}

// Puts together again what SplitEntryPath() took apart: the folder "a\b" and the name "c.txt" give
// "a/b/c.txt", which extract() can compare with the member's name.
QString archiveForm(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    QString joined = folder + u'/' + name;
    joined.replace(u'\\', u'/');
    return joined;
}

QString withSlashes(QString name)
{
    return name.replace(u'\\', u'/');
}

// One member read into a new file beside its final name.
struct Staged {
    // Lies in the same folder as the target, because rename() cannot move a file to another file
    // system.
    QString temp;
    QString target;
    QDateTime date;
};

// Removes the temporary files when a whole run is given up; their targets have not been touched by
// then.
void discard(const QList<Staged> &staged)
{
    for (const Staged &s : staged)
        ::unlink(QFile::encodeName(s.temp).constData());
}

} // namespace

// Returns the one-based position of the first character after the last forward slash, or 1 when
// there is none. "a/b/c.txt" becomes "a\b\c.txt" and gives 5, the place of the "c". A slash at the
// very start stays as it is but still counts, and backslashes already present do not count.
int FixSlashes(QString &text)
{
    int after = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'/')
            continue;
        if (i > 0)
            text[i] = u'\\';
        after = int(i) + 2;
    }
    return after;
}

// With "a/b/c.txt" the position is 5, so the folder takes the first 3 characters, "a\b", and the
// text keeps what follows the fourth, "c.txt". Without a slash the folder is left untouched. A
// name that ends in a slash leaves an empty text, by which Directory() knows to pass it over.
void SplitEntryPath(QString &text, QString &folder)
{
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    const int p = FixSlashes(text);
    if (p >= 2) {
        folder = text.left(p - 2);
        text = text.mid(p - 1);
    }
}

// Cuts at the last separator of either kind, so the result names something directly inside the
// target folder: "Music/../Song.MP3" gives "song.mp3". The names "." and ".." would mean folders
// and are turned down, as is an empty name. Lower case makes names that differ only in case share
// one target.
std::optional<QString> FlatMemberName(const QString &memberName)
{
    const qsizetype cut = std::max(memberName.lastIndexOf(u'/'), memberName.lastIndexOf(u'\\'));
    const QString name = memberName.mid(cut + 1).toLower();
    if (name.isEmpty() || name == u"." || name == u"..")
        return std::nullopt;
    return name;
}

cUnzip::cUnzip() = default;
cUnzip::~cUnzip() = default;

// Indexes count from 1: entry 1 is entries_[0], and 0 or a number past the end gives null.
const UnzipEntry *cUnzip::entry(qint32 index) const
{
    return index >= 1 && index <= entries_.size() ? &entries_[index - 1] : nullptr;
}

QString cUnzip::FileName(qint32 index) const { return field(index, &UnzipEntry::name); }
QString cUnzip::FileDirectory(qint32 index) const { return field(index, &UnzipEntry::folder); }
qint64 cUnzip::FileSize(qint32 index) const { return field(index, &UnzipEntry::size); }
// Worked out from the whole percentage, so it is approximate: 1000 bytes packed to 337 have the
// ratio 33 and are reported as 330.
qint64 cUnzip::FilePackedSize(qint32 index) const { return FileSize(index) * FileCompressionRatio(index) / 100; }
qint32 cUnzip::FileCompressionRatio(qint32 index) const { return field(index, &UnzipEntry::ratio); }
QDateTime cUnzip::FileDate(qint32 index) const { return field(index, &UnzipEntry::date); }
quint32 cUnzip::FileCRC(qint32 index) const { return field(index, &UnzipEntry::crc); }
QString cUnzip::FileCompressionMethod(qint32 index) const { return field(index, &UnzipEntry::method); }
bool cUnzip::FileEncrypted(qint32 index) const { return field(index, &UnzipEntry::encrypted); }
bool cUnzip::FileSelected(qint32 index) const { return field(index, &UnzipEntry::selected); }

void cUnzip::setFileSelected(qint32 index, bool selected)
{
    if (index >= 1 && index <= entries_.size())
        entries_[index - 1].selected = selected;
}

// Drops the old listing together with its marks, which belong to the former archive. Directory()
// has to run again before members can be selected.
void cUnzip::setZipFile(const QString &file)
{
    zipFile_ = file;
    entries_.clear();
}

void cUnzip::fail(UnzipStatus status, const QString &reason)
{
    status_ = status;
    reason_ = reason;
}

// Returns 0 on success and on failure alike; status_ and reason_ tell them apart.
qint32 cUnzip::Directory()
{
    options_.zipFileName = zipFile_;
    options_.extractFolder.clear();
    options_.nvflag = 1;
    status_ = UnzipStatus::Ok;
    reason_.clear();
    if (zipFile_.isEmpty()) {
        fail(UnzipStatus::NoArchive, QStringLiteral("No archive named."));
        return 0;
    }
    QString why;
    zip_t *archive = openArchive(zipFile_, &why);
    if (!archive) {
        fail(UnzipStatus::Unreadable, why);
        return 0;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > kMaxArchiveEntries) {
        fail(UnzipStatus::Refused, QStringLiteral("%1 holds %2 entries.").arg(zipFile_).arg(count));
        zip_discard(archive);
        return 0;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !st.name)
            continue;
        QString name = QString::fromUtf8(st.name);
        QString folder;
        SplitEntryPath(name, folder);
        // Folder entries end up here with an empty name. As they and unreadable entries are left
        // out, a position in entries_ is no index into the archive, which is why extract() matches
        // by name.
        if (name.isEmpty())
            continue;
        UnzipEntry e;
        e.name = name;
        e.folder = folder;
        e.size = qint64(st.size);
        // The packed size as a percentage of the full size, rounded down: 200 bytes packed to 50
        // give 25, and 10 bytes packed to 12 give 120. An empty member gets 0 instead of a
        // division by zero, and the cap keeps the value within 32 bits.
        e.ratio = st.size > 0 ? qint32(std::min<zip_uint64_t>(st.comp_size * 100 / st.size, INT32_MAX)) : 0;
        e.method = methodName(st.comp_method);
        e.date = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
        e.crc = st.crc;
        e.encrypted = st.encryption_method != ZIP_EM_NONE;
        entries_.append(e);
    }
    zip_discard(archive);
    return 0;
}

bool cUnzip::Unzip()
{
    status_ = UnzipStatus::Ok;
    reason_.clear();
    includes_.clear();
    extracted_.clear();
    if (zipFile_.isEmpty()) {
        fail(UnzipStatus::NoArchive, QStringLiteral("No archive named."));
        return false;
    }
    for (const UnzipEntry &e : std::as_const(entries_))
        if (e.selected)
            includes_.append(archiveForm(e.folder, e.name));
    // An empty list stands for the whole archive in extract(). Selecting everything is therefore
    // reduced to it, and selecting nothing, or never having called Directory(), has the same
    // effect.
    if (includes_.size() == entries_.size())
        includes_.clear();
    options_.zipFileName = zipFile_;
    options_.nvflag = 0;
    options_.extractFolder = unzipFolder_;

    QString why;
    zip_t *archive = openArchive(zipFile_, &why);
    if (!archive) {
        fail(UnzipStatus::Unreadable, why);
        return false;
    }
    const bool ok = extract(archive);
    // The archive is released here for every way out of extract(), which must not release it
    // itself.
    zip_discard(archive);
    return ok;
}

bool cUnzip::extract(zip_t *archive)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > kMaxArchiveEntries) {
        fail(UnzipStatus::Refused, QStringLiteral("%1 holds %2 entries.").arg(zipFile_).arg(count));
        return false;
    }
    const bool testOnly = TestZip();
    // A test run writes nothing, so it neither needs nor creates the folder.
    if (!testOnly && (unzipFolder_.isEmpty() || !QDir().mkpath(unzipFolder_))) {
        fail(UnzipStatus::MemberFailed, QStringLiteral("The folder \"%1\" cannot be made.").arg(unzipFolder_));
        return false;
    }
    const QByteArray folder = QFile::encodeName(unzipFolder_) + '/';
    QStringList wanted;
    for (const QString &name : std::as_const(includes_))
        wanted.append(withSlashes(name));
    const Qt::CaseSensitivity nameCase = CaseSensitiveFileNames() ? Qt::CaseSensitive : Qt::CaseInsensitive;

    QList<Staged> staged;
    // Maps a target path to its position in staged. A position stays valid when the list grows,
    // where a pointer might not.
    QHash<QString, qsizetype> stagedByTarget;
    bool memberFailed = false;
    bool overwriteAll = OverwriteExisting();
    bool overwriteNone = false;
    bool passwordRefused = false;
    qint64 total = 0;
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);

    // Ends the whole run: the staged files are deleted and nothing gets its final name.
    auto refuse = [&](const QString &reason) {
        discard(staged);
        fail(UnzipStatus::Refused, reason);
        return false;
    };
    // Notes a failure that concerns one member and lets the loop go on. Only the first reason is
    // kept.
    auto memberFailure = [&](const QString &reason) {
        memberFailed = true;
        if (reason_.isEmpty())
            reason_ = reason;
    };

    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !st.name) {
            memberFailure(QStringLiteral("Entry %1 cannot be read.").arg(i + 1));
            continue;
        }
        const QString memberName = QString::fromUtf8(st.name);
        if (!wanted.isEmpty() && !wanted.contains(withSlashes(memberName), nameCase))
            continue;
        if (!isPlainFile(archive, zip_uint64_t(i), memberName))
            continue;
        std::optional<QString> flat = FlatMemberName(memberName);
        if (!flat) {
            memberFailure(QStringLiteral("The member \"%1\" has no name to write.").arg(memberName));
            continue;
        }
        if (SpaceToUnderScore())
            flat->replace(u' ', u'_');
        // Asked before the member is opened, so no file or handle of this member has to be cleaned
        // up, only those staged earlier.
        if (Cancel) {
            bool cancel = false;
            QString shown = memberName;
            shown.replace(u'/', u'\\');
            Cancel(shown, cancel);
            if (cancel) {
                discard(staged);
                fail(UnzipStatus::Cancelled, QStringLiteral("Cancelled at \"%1\".").arg(memberName));
                return false;
            }
        }

        const QString target = unzipFolder_ + u'/' + *flat;
        const QDateTime date = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
        if (!testOnly) {
            const QFileInfo existing(target);
            // exists() follows links and is false for a link whose target is gone. Without the
            // second test such a link would escape the overwrite rules and be replaced by the
            // rename.
            if (existing.exists() || existing.isSymLink()) {
                // Equal times count as not newer, so the existing file stays.
                if (ExtractOnlyNewer() && existing.lastModified() >= date)
                    continue;
                bool replace = overwriteAll;
                if (!replace && !overwriteNone && PromptToOverwrite() && OverwritePrompt) {
                    // A handler that leaves the response alone keeps the file. The answers for all
                    // and for none hold for the rest of the run and end the questions. Even after
                    // a yes, the old file stays until the renames at the end.
                    qint32 response = OverwriteNo;
                    OverwritePrompt(target, response);
                    replace = response == OverwriteYes || response == OverwriteAll;
                    overwriteAll = response == OverwriteAll;
                    overwriteNone = response == OverwriteNone;
                }
                if (!replace)
                    continue;
            }
        }

        zip_file_t *member = nullptr;
        if (st.encryption_method != ZIP_EM_NONE) {
            QString password;
            bool cancel = false;
            if (!passwordRefused && PasswordRequest)
                PasswordRequest(password, cancel);
            password = password.trimmed();
            // A cancel or a blank password counts as a refusal. From then on encrypted members
            // fail without another question, while the others are still unpacked.
            if (passwordRefused || cancel || password.isEmpty()) {
                passwordRefused = true;
                memberFailure(QStringLiteral("No password for \"%1\".").arg(memberName));
                continue;
            }
            member = zip_fopen_index_encrypted(archive, zip_uint64_t(i), 0,
                                               password.toLocal8Bit().left(254).constData());
        } else {
            member = zip_fopen_index(archive, zip_uint64_t(i), 0);
        }
        if (!member) {
            memberFailure(QStringLiteral("\"%1\": %2").arg(memberName, QString::fromUtf8(zip_strerror(archive))));
            continue;
        }

        int fd = -1;
        QByteArray tempName;
        if (!testOnly) {
            tempName = folder + ".unzip-XXXXXX";
            // mkstemp() replaces the X's in the buffer, so tempName afterwards holds the real path
            // that the later unlink and rename need. It creates the file for its owner alone,
            // hence the wider mode set below.
            fd = ::mkstemp(tempName.data());
            if (fd < 0) {
                zip_fclose(member);
                memberFailure(QStringLiteral("\"%1\" cannot be written: %2")
                                  .arg(target, QString::fromLocal8Bit(strerror(errno))));
                continue;
            }
            ::fchmod(fd, 0644);
        }
        qint64 bytes = 0;
        bool readFailed = false;
        bool writeFailed = false;
        for (;;) {
            const zip_int64_t n = zip_fread(member, buffer.data(), zip_uint64_t(buffer.size()));
            if (n == 0)
                break;
            if (n < 0) {
                readFailed = true;
                break;
            }
            bytes += n;
            total += n;
            // Counts the bytes really unpacked and not the size the archive declares. The test
            // comes before the write, so the piece that crosses a limit never reaches the disk.
            // The total runs over all members read, in a test run too.
            if (bytes > kMaxMemberBytes || total > kMaxArchiveBytes) {
                zip_fclose(member);
                if (fd >= 0) {
                    ::close(fd);
                    ::unlink(tempName.constData());
                }
                return refuse(bytes > kMaxMemberBytes
                                  ? QStringLiteral("The member \"%1\" is larger than %2 bytes.").arg(memberName).arg(kMaxMemberBytes)
                                  : QStringLiteral("%1 holds more than %2 bytes.").arg(zipFile_).arg(kMaxArchiveBytes));
            }
            // write() may take only part of a piece: if 40000 of 65536 bytes go out, the next turn
            // offers the remaining 25536. An interrupted call is repeated, while a result of 0
            // counts as a failure, or the loop might never end. In a test run fd is -1 and the
            // loop is skipped.
            for (zip_int64_t done = 0; fd >= 0 && done < n && !writeFailed;) {
                const ssize_t w = ::write(fd, buffer.constData() + done, size_t(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    writeFailed = true;
                else
                    done += w;
            }
            if (writeFailed)
                break;
        }
        // The error text belongs to the open member, so it is fetched before zip_fclose().
        if (readFailed)
            memberFailure(QStringLiteral("\"%1\": %2").arg(memberName, QString::fromUtf8(zip_file_strerror(member))));
        zip_fclose(member);
        if (fd >= 0) {
            // Set after the last write, which would otherwise refresh the time. The access time is
            // left alone. The rename keeps this date, and a later run with ExtractOnlyNewer()
            // compares against it.
            const timespec times[2] = {{0, UTIME_OMIT}, {time_t(st.mtime), 0}};
            ::futimens(fd, times);
            // Some write errors are reported only on closing, so a failed close counts as a failed
            // write.
            if (::close(fd) != 0)
                writeFailed = true;
        }
        if (writeFailed)
            memberFailure(QStringLiteral("\"%1\" cannot be written.").arg(target));
        if (readFailed || writeFailed) {
            if (!tempName.isEmpty())
                ::unlink(tempName.constData());
            continue;
        }
        if (testOnly) {
            if (MessageLevel() == 0 && Progress)
                Progress(1, QStringLiteral("    testing: %1   OK").arg(memberName));
            continue;
        }
        // A later member of the same flat name replaces an earlier one.
        Staged s{QFile::decodeName(tempName), target, date};
        // "A/Song.mp3" and "B/song.mp3" both aim at "song.mp3": the second takes over the slot of
        // the first, whose temporary file is deleted, so each target is renamed to once.
        if (const auto it = stagedByTarget.constFind(target); it != stagedByTarget.constEnd()) {
            ::unlink(QFile::encodeName(staged[*it].temp).constData());
            staged[*it] = s;
        } else {
            stagedByTarget.insert(target, staged.size());
            staged.append(s);
        }
    }

    // Every member passed: the new files take their names.
    for (const Staged &s : std::as_const(staged)) {
        // Failed members were never staged, so those that passed are still delivered although
        // Unzip() then returns false. rename() replaces an existing file in one step, and a
        // failure here does not undo the renames before it.
        if (::rename(QFile::encodeName(s.temp).constData(), QFile::encodeName(s.target).constData()) != 0) {
            memberFailure(QStringLiteral("\"%1\" cannot be written: %2")
                              .arg(s.target, QString::fromLocal8Bit(strerror(errno))));
            ::unlink(QFile::encodeName(s.temp).constData());
            continue;
        }
        extracted_.append(s.target);
        if (MessageLevel() == 0 && Progress)
            Progress(1, QStringLiteral("  inflating: %1").arg(s.target));
    }
    if (memberFailed) {
        // Set directly because fail() would overwrite the reason kept from the first failure.
        status_ = UnzipStatus::MemberFailed;
        return false;
    }
    return true;
}

// "1.9.2a" gives 1, 9, 2 and the extra text "a". If the version has another form, the numbers are
// 0 and the text is empty. The date is left as the caller passed it.
void cUnzip::GetVersion(qint32 &major, qint32 &minor, qint32 &revision, QDateTime &date, QString &extraInfo) const
{
    (void)date;
    // "1.7.3", possibly followed by the build's own text ("1.9.2a").
    static const QRegularExpression form(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)(.*)$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(zip_libzip_version()));
    major = m.captured(1).toInt();
    minor = m.captured(2).toInt();
    revision = m.captured(3).toInt();
    extraInfo = m.captured(4);
}

} // namespace platform
