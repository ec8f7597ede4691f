// Arbitrary tag masks and file names: the mask checked, the name cut into
// fields, the fields put into the tags a file lacks, and "Create tags from
// filename" run on a real file of that name. Beyond crashes and sanitizer
// reports it traps on broken promises: a mask accepted or refused against its
// rules, a name built from values with the mask's separators not cut back
// into those values, a value that is no part of the name, a tag the file had
// changed, an ID3v1 field not cut to its width, a written file whose ID3v2
// fields are not the name's values.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>

#include "db/adoclass.h"
#include "fuzz_home.h"
#include "fuzz_support.h"
#include "reportscope/tag_mask.h"
#include "reportscope/tags_from_names.h"
#include "tags/mp3info.h"

using fuzzing::check;
using namespace reportscope;

namespace {

const QStringList kFields = {QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Album"),
                             QStringLiteral("Year"),  QStringLiteral("Comment"), QStringLiteral("Genre")};

// The mask's rules: not empty; every element a field (spelt exactly) or a
// separator that is not empty, no field name in other letters, not first,
// not last and not after another separator.
bool plainMaskAccepted(const QString &mask)
{
    if (mask.isEmpty())
        return false;
    const QStringList elements = mask.split(u' ');
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString &e = elements[i];
        if (kFields.contains(e))
            continue;
        if (e.isEmpty() || kFields.contains(e, Qt::CaseInsensitive) || i == 0 || i == elements.size() - 1
            || !kFields.contains(elements[i - 1]))
            return false;
    }
    return true;
}

QString blanks(fuzzing::Bytes &in)
{
    return QString(int(in.below(3)), u' ');
}

// Values for the mask's fields and the name they make with its separators;
// nothing when the mask's fields and separators do not take turns, or a
// value would hide its separator.
std::optional<std::pair<MaskValues, QString>> nameFromValues(const QStringList &elements, fuzzing::Bytes &in)
{
    for (qsizetype i = 0; i < elements.size(); ++i)
        if (kFields.contains(elements[i]) != (i % 2 == 0))
            return std::nullopt;
    if (elements.size() % 2 == 0)
        return std::nullopt;
    MaskValues values;
    QStringList pieces; // value, separator with its blanks, value, ...
    for (qsizetype i = 0; i < elements.size(); i += 2) {
        QString value = in.text(16).trimmed();
        if (value.isEmpty())
            value = QStringLiteral("v");
        values.append({elements[i], value});
        pieces << value;
        if (i + 1 < elements.size())
            pieces << blanks(in) + elements[i + 1] + blanks(in);
    }
    // Each separator first found right after its value.
    for (qsizetype i = 1; i < pieces.size(); i += 2) {
        const QString rest = QStringList(pieces.mid(i - 1)).join(QString());
        if (rest.indexOf(pieces[i].trimmed()) != pieces[i - 1].size() + pieces[i].indexOf(pieces[i].trimmed()))
            return std::nullopt;
    }
    return std::make_pair(values, pieces.join(QString()));
}

QString width(const QString &value, int characters)
{
    return value.left(characters).leftJustified(characters, u' ');
}

void checkApplied(const MaskValues &values, bool hasV1, bool hasV2)
{
    ID3v1Info V1;
    V1.Title = V1.Artist = V1.Album = V1.Year = V1.Comment = QStringLiteral("kept");
    V1.Genre = 77;
    ID3v2Info V2;
    V2.Title = V2.Artist = V2.Album = V2.Year = V2.Comment = V2.Genre = QStringLiteral("kept");
    const ID3v1Info oldV1 = V1;
    const ID3v2Info oldV2 = V2;
    ApplyMaskValues(values, hasV1, hasV2, V1, V2);
    struct Field {
        const char *name;
        QString ID3v1Info::*v1;
        int width;
        QString ID3v2Info::*v2;
    };
    const Field fields[] = {{"Title", &ID3v1Info::Title, 30, &ID3v2Info::Title},
                            {"Artist", &ID3v1Info::Artist, 30, &ID3v2Info::Artist},
                            {"Album", &ID3v1Info::Album, 30, &ID3v2Info::Album},
                            {"Year", &ID3v1Info::Year, 4, &ID3v2Info::Year},
                            {"Comment", &ID3v1Info::Comment, 29, &ID3v2Info::Comment},
                            {"Genre", nullptr, 0, &ID3v2Info::Genre}};
    for (const Field &f : fields) {
        // The last value cut for the field, if any.
        std::optional<QString> value;
        for (const auto &[name, v] : values)
            if (name == QLatin1String(f.name))
                value = v;
        if (f.v1)
            check(V1.*f.v1 == (hasV1 || !value ? oldV1.*f.v1 : width(*value, f.width)));
        else
            check(V1.Genre == (hasV1 || !value ? oldV1.Genre : ID3v1GenreOf(*value)));
        check(V2.*f.v2 == (hasV2 || !value ? oldV2.*f.v2 : *value));
    }
}

// A file name from the bytes: no "/", no NUL, short enough for any file system.
QString fileName(fuzzing::Bytes &in, const QString &fallback)
{
    return fuzzing::fileNameOf(in.flag() ? fallback : in.text(64), 200, QStringLiteral("name"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::Bytes in(data, size);
    // The mask: elements the bytes choose, or text of their own.
    QString mask;
    if (in.flag()) {
        QStringList elements;
        for (unsigned n = 1 + in.below(7); n > 0; --n) {
            const unsigned kind = in.below(8);
            if (kind < 6)
                elements << kFields[kind];
            else if (kind == 6)
                elements << kFields[in.below(6)].toLower();
            else
                elements << in.text(4).remove(u' ');
        }
        mask = elements.join(u' ');
    } else {
        mask = in.text(40);
    }
    const std::optional<QString> problem = MaskProblem(mask);
    check(problem.has_value() != plainMaskAccepted(mask));
    check(!problem || !problem->isEmpty());
    const QStringList elements = MaskElements(mask);
    check(elements.join(u' ') == mask);

    // A name made of values and the mask's separators gives the values back.
    if (!problem) {
        if (const auto made = nameFromValues(elements, in))
            check(splitByMask(made->second, elements) == made->first);
    }

    // Any name: each value a part of it, for a field of the mask, in order.
    const QString name = in.text(64);
    const MaskValues values = splitByMask(name, elements);
    qsizetype field = 0;
    for (const auto &[f, v] : values) {
        check(kFields.contains(f) && name.contains(v));
        while (field < elements.size() && elements[field] != f)
            ++field;
        check(field < elements.size());
        ++field;
    }
    check(HasMaskValue(values) == std::any_of(values.begin(), values.end(), [](const auto &v) { return !v.second.isEmpty(); }));
    const bool hasV1 = in.flag(), hasV2 = in.flag();
    checkApplied(values, hasV1, hasV2);
    const qint16 genre = ID3v1GenreOf(name);
    check(genre >= 0 && genre <= 255);

    // The name of a path: its last part, before its first ".mp3".
    const QString path = in.text(64);
    const QString cut = MaskNameOf(path);
    check(!cut.contains(u'/') && !cut.contains(QLatin1String(".mp3"), Qt::CaseInsensitive));
    check(cut.isEmpty() || path.section(u'/', -1).startsWith(cut));

    // "Create tags from filename" on a file without tags.
    if (problem)
        return 0;
    static const char *const extensions[] = {".mp3", ".MP3", ".Mp3", ".mp3.bak", ".txt"};
    const QString folder = fuzzing::appFolder() + QStringLiteral("/music");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString file = folder + u'/' + fileName(in, name) + QLatin1String(extensions[in.below(std::size(extensions))]);
    const QByteArray audio = fuzzing::audioFrames(4);
    if (!fuzzing::writeFile(file, audio))
        return 0;
    fuzzing::NoPlayer player;
    fuzzing::QuietDialogs dialogs;
    ADOclass ADO;
    TagWriterSetup setup;
    setup.BackUpFiles = false;
    setup.UpdateDBAfterEditing = false;
    setup.TellFailures = false;
    const NameOutcome outcome = CreateTagsFromName(ADO, setup, elements, file);
    check(outcome.Path == file);
    check(dialogs.messages.isEmpty());
    const MaskValues fromFile = splitByMask(MaskNameOf(file), elements);
    const bool mp3 = file.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
    if (!mp3 || !HasMaskValue(fromFile)) {
        check(outcome.Outcome == NameOutcome::Skipped && fuzzing::fileBytes(file) == audio);
        return 0;
    }
    check(outcome.Outcome == NameOutcome::Written);
    const TagRead read = ReadMP3Info(file, false);
    check(read.HasV1 && read.HasV2);
    // Each field holds the last value the name gave it.
    QMap<QString, QString> last;
    for (const auto &[f, v] : fromFile)
        last.insert(f, v);
    const std::pair<const char *, QString> written[] = {
        {"Title", read.V2.Title}, {"Artist", read.V2.Artist}, {"Album", read.V2.Album}, {"Comment", read.V2.Comment}};
    for (const auto &[f, v] : written)
        if (last.contains(QLatin1String(f)))
            check(v == last.value(QLatin1String(f)));
    return 0;
}
