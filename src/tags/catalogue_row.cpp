#include "tags/catalogue_row.h"

#include <QFile>
#include <QVariantList>
#include <sys/stat.h>

#include "db/adoclass.h"
#include "db/likepattern.h"
#include "platform/eventloop.h"
#include "platform/progress.h"
#include "shell/paths.h"
#include "shell/sysinfo.h"
#include "shell/translation.h"
#include "tags/mp3info.h"

namespace {

const QString kNothingExcluded = QStringLiteral("\u00B7"); // "·": no path equals it
const QString kNull = QStringLiteral("<NULL>");
const QString kFixed = QStringLiteral("Fixed");

bool unwanted(char16_t c)
{
    return c <= 9 || c == 11 || c == 12 || (c >= 14 && c <= 27);
}

void showStep(platform::ProgressSink *progress, const char *key, const char *english)
{
    if (progress)
        progress->setProgressText(GetTranslation(QStringLiteral("Progress"), QLatin1String(key),
                                                 QLatin1String(english)));
}

// Why the catalogue's row lacks a tag's values, and the result the tags
// alone decide; the values themselves are CatalogueTagValues.
ID3v2Info catalogueValues(const TagRead &read, const QString &path, int &result, QString &reason)
{
    if (read.HasV1 && !read.HasV2) {
        reason = NoID3v2Reason();
    } else if (!read.HasV1 && !read.HasV2) {
        result = MP3AddedWithoutTags;
        reason = NoTagsReason(path);
        ID3v2Info none;
        none.Genre.clear();
        return none;
    } else if (!read.HasV1) {
        reason = NoID3v1Reason();
    }
    return CatalogueTagValues(read);
}

// The ID of the CDs row whose CDLabel is `label`, added when there is none.
std::optional<qint32> cdRowOf(ADOclass &ADO, const QString &label, QString &reason)
{
    auto lookUp = [&]() -> std::optional<qint32> {
        const SQLResult found = ADO.ExecuteSQL(QStringLiteral("SELECT ID\rFROM CDs\rWHERE CDLabel = ?\rORDER BY ID"),
                                               SQLSelect, QVariantList{label}, QStringLiteral("?"));
        const ado::RecordsetPtr &rows = found.recordset();
        if (!ADO.SQLSucceded || !rows || rows->Eof())
            return std::nullopt;
        bool ok = false;
        const qint32 id = rows->Value(0).toInt(&ok);
        return ok ? std::optional(id) : std::nullopt;
    };
    if (std::optional<qint32> id = lookUp())
        return id;
    if (ADO.SQLSucceded) {
        ADO.ExecuteSQL(QStringLiteral("INSERT INTO CDs (CDLabel, CDDescription) VALUES(\u00B9, \u00B9)"), SQLInsert,
                       QVariantList{label, label}, QStringLiteral("\u00B9"));
        if (ADO.SQLSucceded) {
            if (std::optional<qint32> id = lookUp())
                return id;
        }
    }
    reason = ADO.SQLSucceded || ADO.Reason.isEmpty()
                 ? QStringLiteral("The CD row of the volume '%1' could not be found or added.").arg(label)
                 : ADO.Reason;
    return std::nullopt;
}

// Disk_Label of a new row: NULL on a fixed disk or a volume without a label,
// else the ID of the volume's CDs row; nullopt (with the reason) when that row
// can be neither found nor added, since no other value would be true.
std::optional<QVariant> diskValue(const CatalogueRowServices &services, const QString &path, QString &reason)
{
    if (services.Volumes.driveType(path) == kFixed)
        return QVariant(kNull);
    const QString label = services.Volumes.volumeLabel(path);
    if (label.isEmpty())
        return QVariant(kNull);
    if (std::optional<qint32> id = services.CDs.find(label))
        return QVariant(*id);
    const std::optional<qint32> id = cdRowOf(services.ADO, label, reason);
    if (!id)
        return std::nullopt;
    services.CDs.remember(label, *id);
    return QVariant(*id);
}

// Why `path` cannot be catalogued under its own name; empty when it can. A
// name with a half surrogate pair has no UTF-8 form; a name that was not
// UTF-8 on disk reached us with U+FFFD in place of its bytes and no longer
// names the file. Either would be stored changed, and two files could share
// one row.
QString unstorablePath(const QString &path)
{
    if (!path.isValidUtf16())
        return QStringLiteral("The name of '%1' is not valid Unicode text: rename the file to catalogue it.")
            .arg(path);
    if (path.contains(QChar::ReplacementCharacter) && !FileExists(path))
        return QStringLiteral("The name of '%1' is not valid UTF-8: rename the file to catalogue it.").arg(path);
    return {};
}

// The existence test, the CD row and the insert or update of one file, as
// one unit under the write lock: a second program adding the same file waits
// and then finds this one's row instead of adding another. Inside a
// transaction of the caller's it takes part in that one.
int storeRow(const CatalogueRowServices &services, const QString &Path, const ID3v2Info &v2, int result,
             QString &Reason)
{
    ADOclass &ADO = services.ADO;
    bool isNew = services.PathsAreNew;
    if (!isNew) {
        // The path is matched as it is: its "%" and "_" are no wildcards.
        const SQLResult existing =
            ADO.ExecuteSQL(QStringLiteral("SEL_ByPath"), SQLStored | SQLSelect,
                           QVariantList{EscapeLike(Path), kNothingExcluded}, QStringLiteral("?"));
        if (!ADO.SQLSucceded || !existing.recordset()) {
            // Not knowing whether the file is catalogued, adding it could make a
            // second row for it.
            Reason = ADO.Reason.isEmpty() ? QStringLiteral("The catalogue could not be searched for '%1'.").arg(Path)
                                          : ADO.Reason;
            return MP3NotAdded;
        }
        isNew = existing.recordset()->Eof();
    }

    QVariantList values = CatalogueRowValues(v2);
    if (isNew) {
        showStep(services.Progress, "AddingNewMP3", "Adding new MP3...");
        if (result != MP3AddedWithoutTags)
            result = MP3Added;
        const std::optional<QVariant> disk = diskValue(services, Path, Reason);
        if (!disk)
            return MP3NotAdded;
        // The catalogue's own insert, every value bound; 0: the file's own
        // row, not a duplicated entry.
        values << Path << *disk << 0;
        ADO.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert, values, QStringLiteral("?"));
    } else {
        showStep(services.Progress, "UpdatingData", "Updating data...");
        result = MP3Updated;
        values << Path;
        ADO.ExecuteSQL(QStringLiteral("EditMP3"), SQLStored | SQLUpdate, values, QStringLiteral("?"));
    }
    if (!ADO.SQLSucceded) {
        Reason = ADO.Reason;
        return MP3NotAdded;
    }
    return result;
}

} // namespace

QString NoID3v2Reason()
{
    return QStringLiteral("Tunedeck could not get the ID3v2 information");
}

QString NoID3v1Reason()
{
    return QStringLiteral("Tunedeck could not get the ID3v1 information");
}

QString NoTagsReason(const QString &path)
{
    return QStringLiteral("No ID3's tags were found on '") + path + QStringLiteral("'\r");
}

QString CleanTagText(const QString &text)
{
    for (const QChar c : text) {
        if (unwanted(c.unicode()))
            return {};
    }
    // A broken UTF-16 tag can hold half a surrogate pair, which the catalogue
    // cannot store as it is.
    return text.isValidUtf16() ? text : QString();
}

// ---- volumes -----------------------------------------------------------------

SystemVolumes::SystemVolumes(platform::MonotonicClock &clock) : clock_(clock) {}

SystemVolumes::Answers &SystemVolumes::answersFor(const QString &path)
{
    const qint64 now = clock_.nowMs();
    const QString folder = GetFolder(path);
    // A file that is a link may lie on another volume than its folder. Asked
    // of the system straight: this runs for every file added.
    struct stat info {};
    const bool link = ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
    if (link || folder.isEmpty() || folder != kept_.folder || now - kept_.usedAt > kFreshMs)
        kept_ = Answers{link ? QString() : folder, std::nullopt, std::nullopt, now};
    kept_.usedAt = now;
    return kept_;
}

QString SystemVolumes::driveType(const QString &path)
{
    Answers &answers = answersFor(path);
    if (!answers.type)
        answers.type = DriveTypeName(path);
    return *answers.type;
}

QString SystemVolumes::volumeLabel(const QString &path)
{
    Answers &answers = answersFor(path);
    if (!answers.label) {
        QString label;
        VolumeSerial(path, label);
        answers.label = label;
    }
    return *answers.label;
}

// ---- CD cache ------------------------------------------------------------------

CDCache::CDCache(platform::MonotonicClock &clock) : clock_(clock) {}

std::optional<qint32> CDCache::find(const QString &label)
{
    const qint64 now = clock_.nowMs();
    if (!valid_ || label != label_)
        return std::nullopt;
    if (now - usedAt_ > kTrustMs) {
        valid_ = false;
        return std::nullopt;
    }
    usedAt_ = now;
    return id_;
}

void CDCache::remember(const QString &label, qint32 id)
{
    label_ = label;
    id_ = id;
    usedAt_ = clock_.nowMs();
    valid_ = true;
}

void CDCache::Invalidate()
{
    valid_ = false;
    label_.clear();
    id_ = 0;
}

ID3v2Info CatalogueTagValues(const TagRead &read)
{
    ID3v2Info v2 = read.V2;
    if (read.HasV1 && !read.HasV2) {
        v2.Title = StripNulls(read.V1.Title);
        v2.Artist = StripNulls(read.V1.Artist);
        v2.Album = StripNulls(read.V1.Album);
        v2.Year = StripNulls(read.V1.Year);
        v2.Comment = StripNulls(read.V1.Comment);
        v2.Genre = QString::number(read.V1.Genre);
        v2.Track = read.V1.Track;
        v2.Lyrics.clear();
    }
    for (QString *text : {&v2.Title, &v2.Artist, &v2.Album, &v2.Year, &v2.Comment, &v2.Genre, &v2.Lyrics})
        *text = CleanTagText(*text);
    return v2;
}

QVariantList CatalogueRowValues(const ID3v2Info &v2)
{
    QVariantList values;
    values.reserve(10); // room for the path, the disk and the entry a new row adds
    values << v2.Title << v2.Artist << v2.Album << v2.Year << v2.Comment << GenreName(v2.Genre) << v2.Lyrics;
    return values;
}

// ---- the row -------------------------------------------------------------------

int AddOrUpdateMP3(const CatalogueRowServices &services, const QString &Path, QString &Reason)
{
    return AddOrUpdateMP3(services, Path, ReadMP3Info(Path, false), Reason);
}

int AddOrUpdateMP3(const CatalogueRowServices &services, const QString &Path, const TagRead &read, QString &Reason)
{
    if (const QString why = unstorablePath(Path); !why.isEmpty()) {
        Reason = why;
        return MP3NotAdded;
    }
    // A file that could not be opened has no tags to tell: cataloguing it as a
    // file without tags would empty the row it may already have.
    if (!read.ReadError.isEmpty()) {
        Reason = FileExists(Path) ? QStringLiteral("The file '%1' could not be read: %2").arg(Path, read.ReadError)
                                  : QStringLiteral("The file '%1' could not be found.").arg(Path);
        return MP3NotAdded;
    }
    int result = MP3NotAdded;
    // A file that is not there reads as one without tags; it gets no row. A
    // read of this very path found the file when it opened it.
    if (!read.HasV1 && !read.HasV2 && read.Path != Path && !FileExists(Path)) {
        Reason = QStringLiteral("The file '%1' could not be found.").arg(Path);
        return MP3NotAdded;
    }
    const ID3v2Info v2 = catalogueValues(read, Path, result, Reason);

    // The file was read before the lock is taken: other programs wait only
    // for the catalogue's own work.
    ADOclass &ADO = services.ADO;
    if (!ADO.BeginTrans()) {
        Reason = ADO.Reason;
        return MP3NotAdded;
    }
    QString why = Reason;
    {
        // One turn of the window's events for the file, after its unit,
        // rather than one for each of its statements.
        const platform::HeldYields held;
        result = storeRow(services, Path, v2, result, why);
    }
    // Ends this unit's part: the caller's transaction, when there is one,
    // stays open, and a failed statement has changed nothing to undo.
    if (!ADO.CommitTrans()) {
        // A CDs row added in this unit may be gone with it.
        services.CDs.Invalidate();
        if (result != MP3NotAdded) {
            why = ADO.Reason;
            result = MP3NotAdded;
        }
    }
    Reason = why;
    platform::yieldEvents();
    return result;
}
