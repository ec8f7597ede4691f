#pragma once
// Unpacking ZIP archives (skin archives) with the calls the programs have
// always made of their unzip library: options as properties, ZipFile and
// Directory to list an archive, UnzipFolder and Unzip to extract it, the
// listed entries by 1-based index, and events as callbacks. libzip does the
// reading.
//
// An archive comes from outside, so extraction is guarded: every member is
// written flat into the target folder (the name after its last "/" or "\",
// in lower case), names that are empty, "." or ".." are refused, links and
// other entries that are not plain files are skipped, and each file is
// created new (written beside its name, then renamed over it), so no archive
// can write outside its folder or through a link planted there. An archive
// with more than kMaxArchiveEntries entries, a member that gives more than
// kMaxMemberBytes or members that give more than kMaxArchiveBytes in all
// (counted as read, whatever the archive declares) is refused whole: nothing
// of it is kept.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct zip;

namespace platform {

inline constexpr int kMaxArchiveEntries = 4096;
inline constexpr qint64 kMaxMemberBytes = 16LL * 1024 * 1024;
inline constexpr qint64 kMaxArchiveBytes = 64LL * 1024 * 1024;

// OverwritePrompt answers: the response starts as No.
enum OverwriteResponse : qint32 {
    OverwriteNo = 100,
    OverwriteYes = 102,
    OverwriteAll = 103,
    OverwriteNone = 104,
};

// How the last Directory or Unzip ended.
enum class UnzipStatus {
    Ok,
    NoArchive,    // ZipFile is empty
    Unreadable,   // the archive could not be opened or read as a ZIP file
    Refused,      // over the limits: refused whole
    MemberFailed, // a wanted member was refused or could not be written
    Cancelled,    // the Cancel event said so
};

// The options as the library took them, one field per option (1 or 0 for a
// flag), and the two texts.
struct UnzipOptions {
    qint32 ExtractOnlyNewer = 0;
    qint32 SpaceToUnderscore = 0;
    qint32 PromptToOverwrite = 0;
    qint32 fQuiet = 0;
    qint32 ncflag = 0;
    qint32 ntflag = 0;
    qint32 nvflag = 0; // 1 while listing, 0 while extracting
    qint32 nfflag = 0;
    qint32 nzflag = 0;
    qint32 ndflag = 0;
    qint32 noflag = 0;
    qint32 naflag = 0;
    qint32 nZIflag = 0;
    qint32 C_flag = 0;
    qint32 fPrivilege = 0;
    QString zipFileName;
    QString extractFolder;
};

struct UnzipEntry {
    QString name;   // after the last "/"
    QString folder; // before it, with "\" separators; "" at the top
    qint64 size = 0;
    qint32 ratio = 0; // packed size as a percentage of the size
    QString method;
    QDateTime date;
    quint32 crc = 0;
    bool encrypted = false;
    bool selected = true;
};

// Every "/" after the first character becomes "\"; returns the 1-based
// position just after the last "/" found (1 when there is none).
int FixSlashes(QString &text);
// Cuts `text` at its first NUL, then splits it into `folder` (with "\"
// separators) and the name after the last "/", left in `text`.
void SplitEntryPath(QString &text, QString &folder);
// The name a member is written under: the part after its last "/" or "\",
// lower-cased; none for "", "." and "..".
std::optional<QString> FlatMemberName(const QString &memberName);

class cUnzip {
public:
    cUnzip();
    ~cUnzip();
    cUnzip(const cUnzip &) = delete;
    cUnzip &operator=(const cUnzip &) = delete;

    bool ExtractOnlyNewer() const { return options_.ExtractOnlyNewer != 0; }
    void setExtractOnlyNewer(bool on) { options_.ExtractOnlyNewer = on ? 1 : 0; }
    bool SpaceToUnderScore() const { return options_.SpaceToUnderscore != 0; }
    void setSpaceToUnderScore(bool on) { options_.SpaceToUnderscore = on ? 1 : 0; }
    bool PromptToOverwrite() const { return options_.PromptToOverwrite != 0; }
    void setPromptToOverwrite(bool on) { options_.PromptToOverwrite = on ? 1 : 0; }
    // 0 raises Progress for each member written; more is quieter.
    qint32 MessageLevel() const { return options_.fQuiet; }
    void setMessageLevel(qint32 level) { options_.fQuiet = level; }
    // Reads and checks every member without writing any.
    bool TestZip() const { return options_.ntflag != 0; }
    void setTestZip(bool on) { options_.ntflag = on ? 1 : 0; }
    // Kept for callers that set it; members are always written flat.
    bool UseFolderNames() const { return options_.ndflag != 0; }
    void setUseFolderNames(bool on) { options_.ndflag = on ? 1 : 0; }
    bool OverwriteExisting() const { return options_.noflag != 0; }
    void setOverwriteExisting(bool on) { options_.noflag = on ? 1 : 0; }
    // Kept for callers that set it; members are written as stored.
    bool ConvertCRToCRLF() const { return options_.naflag != 0; }
    void setConvertCRToCRLF(bool on) { options_.naflag = on ? 1 : 0; }
    // Whether selected entries are matched to members with letter case.
    bool CaseSensitiveFileNames() const { return options_.C_flag != 0; }
    void setCaseSensitiveFileNames(bool on) { options_.C_flag = on ? 1 : 0; }

    // The listed entries, 1 to FileCount(); an index outside gives an empty
    // text, 0 or false.
    qint32 FileCount() const { return qint32(entries_.size()); }
    QString FileName(qint32 index) const;
    QString FileDirectory(qint32 index) const;
    qint64 FileSize(qint32 index) const;
    qint64 FilePackedSize(qint32 index) const;
    qint32 FileCompressionRatio(qint32 index) const;
    QDateTime FileDate(qint32 index) const;
    quint32 FileCRC(qint32 index) const;
    QString FileCompressionMethod(qint32 index) const;
    bool FileEncrypted(qint32 index) const;
    bool FileSelected(qint32 index) const;
    void setFileSelected(qint32 index, bool selected);

    // Appends an entry per member that has a name (folders add none); it does
    // not empty the list first. Always 0.
    qint32 Directory();
    // Extracts the selected entries, every member when all or none are
    // selected; true when every wanted member was written.
    bool Unzip();

    QString UnzipFolder() const { return unzipFolder_; }
    void setUnzipFolder(const QString &folder) { unzipFolder_ = folder; }
    QString ZipFile() const { return zipFile_; }
    // Also empties the entry list.
    void setZipFile(const QString &file);

    // libzip's version; `date` is left as it is.
    void GetVersion(qint32 &major, qint32 &minor, qint32 &revision, QDateTime &date, QString &extraInfo) const;

    // Events, raised during Directory and Unzip.
    std::function<void(const QString &name, bool &cancel)> Cancel;
    std::function<void(const QString &file, qint32 &response)> OverwritePrompt;
    std::function<void(QString &password, bool &cancel)> PasswordRequest;
    std::function<void(qint32 count, const QString &message)> Progress;

    const UnzipOptions &Options() const { return options_; }
    UnzipStatus LastStatus() const { return status_; }
    // What went wrong, for a log or a message; empty after success.
    QString LastReason() const { return reason_; }
    // The member names the last Unzip asked for (archive form, "/"
    // separators); empty when it asked for every member.
    QStringList LastIncludeList() const { return includes_; }
    // The files the last Unzip wrote, in the target folder.
    QStringList ExtractedFiles() const { return extracted_; }

private:
    const UnzipEntry *entry(qint32 index) const;
    // A member of the entry at `index`; its type's empty value outside the list.
    template <typename T>
    T field(qint32 index, T UnzipEntry::*member) const
    {
        const UnzipEntry *e = entry(index);
        return e ? e->*member : T();
    }
    void fail(UnzipStatus status, const QString &reason);
    bool extract(::zip *archive);

    UnzipOptions options_;
    QString zipFile_;
    QString unzipFolder_;
    QList<UnzipEntry> entries_;
    UnzipStatus status_ = UnzipStatus::Ok;
    QString reason_;
    QStringList includes_;
    QStringList extracted_;
};

} // namespace platform
