// The unzip stand-in: listing, selection, flat and guarded extraction.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

#include "platform/unzip/cunzip.h"
#include "support/printers.h"
#include "support/temp_home.h"
#include "support/zip_builder.h"

using platform::cUnzip;
using platform::UnzipStatus;
using testing_support::TempHome;
using testing_support::writeZip;
using testing_support::ZipMember;

namespace {

// A file that is missing or cannot be opened reads as empty, so comparing the result with
// non-empty text fails for a lost file as well as for a changed one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Folders are listed beside files, so a member unpacked into a subfolder instead of flat shows up
// as an unexpected name. Sorting by name lets the result be compared with a fixed list, and a
// folder that does not exist gives an empty one.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// ZIP headers hold their numbers in little-endian order whatever the machine. Nothing is checked
// here: the caller must have made sure that four bytes exist from `at` on.
quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Rewrites the archive's headers so that every member larger than `declared`
// claims `declared` bytes, in its local header and in the central directory
// alike; the compressed data and its stated length stay true, so the member
// still reads to its real end. False when the archive is not laid out as
// libzip writes it.
bool understateSizes(const QString &path, quint32 declared)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    // The end record closes the archive, so it is searched for from the back. Its fixed part is 22
    // bytes, which must fit before the member count at offset 10 and the start of the central
    // directory at offset 16 are read.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > bytes.size())
        return false;
    const int count = qFromLittleEndian<quint16>(bytes.constData() + end + 10);
    qsizetype at = le32(bytes, end + 16);
    int changed = 0;
    for (int i = 0; i < count; ++i) {
        // The fixed part of a central header is 46 bytes. Checking the length and the signature
        // first keeps the reads below inside the buffer and stops at anything that is not a
        // header.
        if (at + 46 > bytes.size() || !bytes.mid(at, 4).startsWith("PK\x01\x02"))
            return false;
        // Offset 42 leads from the central header to the member's local one. The full sizes, at 24
        // and 22, must agree before either is changed, so an archive that leaves the local size
        // blank is turned down.
        const qsizetype local = le32(bytes, at + 42);
        if (local + 30 > bytes.size() || !bytes.mid(local, 4).startsWith("PK\x03\x04")
            || le32(bytes, local + 22) != le32(bytes, at + 24))
            return false;
        // Smaller members keep their true size. With `declared` at 100, a member of one byte still
        // says 1, while one over the limit comes to say 100 in both places.
        if (le32(bytes, at + 24) > declared) {
            qToLittleEndian<quint32>(declared, bytes.data() + at + 24);
            qToLittleEndian<quint32>(declared, bytes.data() + local + 22);
            ++changed;
        }
        // The next central header starts after the fixed part and three fields of varying length:
        // name, extra data and comment.
        at += 46 + qFromLittleEndian<quint16>(bytes.constData() + at + 28)
              + qFromLittleEndian<quint16>(bytes.constData() + at + 30)
              + qFromLittleEndian<quint16>(bytes.constData() + at + 32);
    }
    // The numbers are replaced in place, so the length stays the same and writing from the start
    // covers the old content exactly. An archive in which nothing was changed counts as a failure,
    // since a test built on it would prove nothing.
    return changed > 0 && f.seek(0) && f.write(bytes) == bytes.size();
}

// The test framework builds a new fixture for each test, so archives and extracted files of one
// test are not seen by the next. Tests that loop over cases share one home and must clear or
// refill the target folder themselves.
class UnzipTest : public ::testing::Test {
protected:
    // The path is returned even when writing failed: the failure is recorded and the test goes on,
    // because a fatal assertion cannot be used in a function that returns a value.
    QString archive(const QString &name, const std::vector<ZipMember> &members)
    {
        const QString path = home.file(QStringLiteral("archives/") + name);
        EXPECT_TRUE(writeZip(path, members));
        return path;
    }
    // Only names the folder. A test that needs it to exist beforehand has to create it or write a
    // file into it.
    QString target() const { return home.path() + QStringLiteral("/target"); }

    // Lists and extracts `path` into the target folder, every member wanted.
    bool unpack(cUnzip &unzip, const QString &path)
    {
        // The archive is set first because setting it empties the list that Directory fills. What
        // Directory returns is not looked at, so an unreadable archive is judged by the result of
        // Unzip.
        unzip.setZipFile(path);
        unzip.Directory();
        unzip.setOverwriteExisting(true);
        unzip.setUnzipFolder(target());
        return unzip.Unzip();
    }

    TempHome home;
};

TEST(UnzipPaths, SlashesSplitAndFlatNames)
{
    struct Case {
        const char *raw;
        const char *name;
        const char *folder;
        // The position, counted from 1, at which the file name starts. In "skin/viscolor.txt" the
        // slash is the fifth character, so the name starts at 6; without a slash it is 1, and for
        // "skin/" it lies just past the end.
        int fixed;
    } cases[] = {
        {"mb.bmp", "mb.bmp", "", 1},
        {"skin/viscolor.txt", "viscolor.txt", "skin", 6},
        {"a/b/c.bmp", "c.bmp", "a\\b", 5},
        {"/skins/a.bmp", "a.bmp", "/skins", 8},
        {"/a.bmp", "a.bmp", "", 2},
        {"skin/", "", "skin", 6},
    };
    for (const Case &c : cases) {
        QString text = QString::fromUtf8(c.raw);
        // FixSlashes gets a copy, so SplitEntryPath starts from the raw text whatever the first
        // call does to its argument.
        QString copy = text;
        EXPECT_EQ(platform::FixSlashes(copy), c.fixed) << c.raw;
        QString folder;
        // The split works in place: `text` goes in as the whole path and comes out as the bare
        // name. In the folder part the inner slash of "a/b" turns into a backslash, while the
        // leading one of "/skins" stays.
        platform::SplitEntryPath(text, folder);
        EXPECT_EQ(text, QString::fromUtf8(c.name)) << c.raw;
        EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.raw;
    }
    // The text ends at the NUL, and the cut has to come before the split. Otherwise the last slash
    // would be the one in "junk/y" and the name would come out as "y".
    QString withNul = QStringLiteral("dir/x.bmp") + QChar(0) + QStringLiteral("junk/y");
    QString folder;
    platform::SplitEntryPath(withNul, folder);
    EXPECT_EQ(withNul, QStringLiteral("x.bmp"));
    EXPECT_EQ(folder, QStringLiteral("dir"));

    struct Flat {
        const char *member;
        // No value means that the member has no usable file name: its last part is empty, "." or
        // "..". Both kinds of slash separate parts, and the name that is left is put in lower
        // case.
        std::optional<QString> written;
    } flats[] = {
        {"Skin/MB.BMP", QStringLiteral("mb.bmp")},
        {"..\\..\\PlEdit.txt", QStringLiteral("pledit.txt")},
        {"/etc/passwd", QStringLiteral("passwd")},
        {"dir/..", std::nullopt},
        {"dir\\.", std::nullopt},
        {"", std::nullopt},
        {"folder/", std::nullopt},
    };
    for (const Flat &f : flats)
        EXPECT_EQ(platform::FlatMemberName(QString::fromUtf8(f.member)), f.written) << f.member;
}

TEST_F(UnzipTest, DirectoryListsNamedMembersAndAppends)
{
    // A run of one repeated byte packs well, which gives member 1 a ratio below 100. The second
    // member is stored unpacked and gives exactly 100.
    const QByteArray picture(300, 'p');
    const QString path = archive(QStringLiteral("skin.wsz"),
                                 {{QStringLiteral("mb.bmp"), picture},
                                  {QStringLiteral("pledit.bmp"), QByteArray(10, 'q'), ZipMember::File, true},
                                  {QStringLiteral("skin/"), {}, ZipMember::Folder},
                                  {QStringLiteral("skin/viscolor.txt"), "0,0,0\r\n"},
                                  {QStringLiteral("/skins/a.bmp"), "a"}});
    cUnzip unzip;
    unzip.setZipFile(path);
    EXPECT_EQ(unzip.Directory(), 0);
    // Five members went in, but the folder entry "skin/" is not listed. The numbers start at 1 and
    // close up over it, so viscolor.txt is 3 and not 4.
    ASSERT_EQ(unzip.FileCount(), 4);
    EXPECT_EQ(unzip.Options().nvflag, 1);
    EXPECT_EQ(unzip.Options().zipFileName, path);
    EXPECT_EQ(unzip.FileName(1), QStringLiteral("mb.bmp"));
    EXPECT_EQ(unzip.FileSize(1), 300);
    EXPECT_EQ(unzip.FileCompressionMethod(1), QStringLiteral("Deflated"));
    EXPECT_LT(unzip.FileCompressionRatio(1), 100);
    // The packed size is expected to follow from the whole-number ratio. At 300 bytes the division
    // leaves no remainder: a ratio of 5, for example, means 15.
    EXPECT_EQ(unzip.FilePackedSize(1), 300 * unzip.FileCompressionRatio(1) / 100);
    EXPECT_NE(unzip.FileCRC(1), 0u);
    EXPECT_TRUE(unzip.FileDate(1).isValid());
    EXPECT_FALSE(unzip.FileEncrypted(1));
    EXPECT_EQ(unzip.FileCompressionMethod(2), QStringLiteral("Stored"));
    EXPECT_EQ(unzip.FileCompressionRatio(2), 100);
    EXPECT_EQ(unzip.FileName(3), QStringLiteral("viscolor.txt"));
    EXPECT_EQ(unzip.FileDirectory(3), QStringLiteral("skin"));
    EXPECT_EQ(unzip.FileName(4), QStringLiteral("a.bmp"));
    EXPECT_EQ(unzip.FileDirectory(4), QStringLiteral("/skins"));
    EXPECT_TRUE(unzip.FileSelected(4));
    // Outside the list: nothing, and no harm.
    EXPECT_EQ(unzip.FileName(0), QString());
    EXPECT_EQ(unzip.FileName(5), QString());
    EXPECT_FALSE(unzip.FileSelected(9));
    // Selecting a number past the end must be ignored and must not lengthen the list. The count of
    // 8 below would differ if an entry had been added here.
    unzip.setFileSelected(9, true);

    // A second listing is added to the first, 4 and 4 making 8. Setting the archive empties the
    // list, even when the path is the same as before.
    unzip.Directory();
    EXPECT_EQ(unzip.FileCount(), 8);
    unzip.setZipFile(path);
    EXPECT_EQ(unzip.FileCount(), 0);
}

TEST_F(UnzipTest, SelectionNamesTheMembersWanted)
{
    const QString path = archive(QStringLiteral("skin.wsz"), {{QStringLiteral("mb.bmp"), "m"},
                                                             {QStringLiteral("pledit.bmp"), "p"},
                                                             {QStringLiteral("skin/viscolor.txt"), "v"}});
    struct Case {
        std::vector<bool> selected;
        // The names handed on as the members wanted. The list stays empty when all or none are
        // selected, and both then extract everything; only a mixed selection fills it, with full
        // archive paths, though the files are written flat.
        QStringList includes;
        QStringList written;
    } cases[] = {
        {{true, true, true}, {}, {QStringLiteral("mb.bmp"), QStringLiteral("pledit.bmp"), QStringLiteral("viscolor.txt")}},
        {{false, false, false}, {}, {QStringLiteral("mb.bmp"), QStringLiteral("pledit.bmp"), QStringLiteral("viscolor.txt")}},
        {{true, false, true},
         {QStringLiteral("mb.bmp"), QStringLiteral("skin/viscolor.txt")},
         {QStringLiteral("mb.bmp"), QStringLiteral("viscolor.txt")}},
    };
    for (const Case &c : cases) {
        // The folder is emptied before each case, since files left by the case before would be
        // counted as written by this one.
        QDir(target()).removeRecursively();
        cUnzip unzip;
        unzip.setZipFile(path);
        unzip.Directory();
        for (int i = 0; i < 3; ++i)
            unzip.setFileSelected(i + 1, c.selected[size_t(i)]);
        unzip.setUnzipFolder(target());
        EXPECT_TRUE(unzip.Unzip());
        EXPECT_EQ(unzip.LastIncludeList(), c.includes);
        EXPECT_EQ(unzip.Options().nvflag, 0);
        EXPECT_EQ(unzip.Options().extractFolder, target());
        EXPECT_EQ(filesIn(target()), c.written);
    }

    // With no archive set, Unzip fails with a status of its own, distinct from that of an archive
    // that cannot be read.
    cUnzip none;
    EXPECT_FALSE(none.Unzip());
    EXPECT_EQ(none.LastStatus(), UnzipStatus::NoArchive);
}

TEST_F(UnzipTest, MembersAreWrittenFlatInLowerCaseAndReplaceWhatIsThere)
{
    // One name is divided by slashes and the other by backslashes. Both must lose their folders
    // and their capitals.
    const QString path = archive(QStringLiteral("deep.wsz"), {{QStringLiteral("Skin/Deep/MB.BMP"), "picture"},
                                                             {QStringLiteral("Skin\\PlEdit.TXT"), "[Text]"}});
    // The old file already has the lower-case name, so the first member lands on it and has to
    // replace its content.
    home.write(QStringLiteral("target/mb.bmp"), "old");
    cUnzip unzip;
    QStringList progress;
    // Progress is called once for each file written, with a count of 1 and not a running total.
    // Two members therefore give two calls.
    unzip.Progress = [&](qint32 count, const QString &text) {
        EXPECT_EQ(count, 1);
        progress << text;
    };
    EXPECT_TRUE(unpack(unzip, path));
    EXPECT_EQ(filesIn(target()), (QStringList{QStringLiteral("mb.bmp"), QStringLiteral("pledit.txt")}));
    EXPECT_EQ(readAll(target() + QStringLiteral("/mb.bmp")), QByteArray("picture"));
    EXPECT_EQ(unzip.ExtractedFiles().size(), 2);
    EXPECT_EQ(progress.size(), 2);
}

TEST_F(UnzipTest, ExistingFilesKeptUnlessOverwriteOrTheAnswerSaysSo)
{
    const QString path = archive(QStringLiteral("two.wsz"), {{QStringLiteral("a.txt"), "new a"}, {QStringLiteral("b.txt"), "new b"}});
    struct Case {
        bool overwrite;
        bool prompt;
        qint32 answer;
        QByteArray a, b;
        // How often the question is put for the two files. Yes and No settle one file, so it comes
        // twice; All and None also settle the rest, so it comes once. With overwriting on, or
        // prompting off, it is not asked.
        int asked;
    } cases[] = {
        {true, false, 0, "new a", "new b", 0},
        {false, false, 0, "old a", "old b", 0},
        {false, true, platform::OverwriteNo, "old a", "old b", 2},
        {false, true, platform::OverwriteYes, "new a", "new b", 2},
        {false, true, platform::OverwriteAll, "new a", "new b", 1},
        {false, true, platform::OverwriteNone, "old a", "old b", 1},
    };
    for (const Case &c : cases) {
        // Both files are put back in each case, because an earlier one may have replaced them.
        home.write(QStringLiteral("target/a.txt"), "old a");
        home.write(QStringLiteral("target/b.txt"), "old b");
        cUnzip unzip;
        int asked = 0;
        unzip.OverwritePrompt = [&](const QString &, qint32 &response) {
            // The answer arrives preset to No, so a handler that leaves it alone keeps the
            // existing file.
            EXPECT_EQ(response, platform::OverwriteNo);
            response = c.answer;
            ++asked;
        };
        unzip.setZipFile(path);
        unzip.setPromptToOverwrite(c.prompt);
        unzip.setOverwriteExisting(c.overwrite);
        // Directory is not called here: without a listing nothing is selected, and Unzip takes all
        // members.
        unzip.setUnzipFolder(target());
        // Keeping an existing file is not a failure, so the result is true even where neither file
        // was replaced.
        EXPECT_TRUE(unzip.Unzip());
        EXPECT_EQ(readAll(target() + QStringLiteral("/a.txt")), c.a);
        EXPECT_EQ(readAll(target() + QStringLiteral("/b.txt")), c.b);
        EXPECT_EQ(asked, c.asked);
    }
}

// Archives that try to write where they should not, or to be more than a skin can be.
TEST_F(UnzipTest, HostileArchivesWriteNothingOutsideTheirFolder)
{
    const QString outside = home.write(QStringLiteral("outside/victim.txt"), "untouched");
    // One byte over the limit for a single member, and below it one byte under. Five of the latter
    // pass one by one, so only their sum can get the archive refused. Zeros pack tightly and keep
    // the files small.
    const QByteArray big(int(platform::kMaxMemberBytes) + 1, '\0');
    const QByteArray large(int(platform::kMaxMemberBytes) - 1, '\0');
    std::vector<ZipMember> many;
    // The loop includes the limit itself, which makes one entry more than is allowed.
    for (int i = 0; i <= platform::kMaxArchiveEntries; ++i)
        many.push_back({QStringLiteral("f%1.txt").arg(i), "x"});

    struct Case {
        const char *name;
        std::vector<ZipMember> members;
        bool result;
        // Refused means that the whole archive is turned down and nothing of it is written.
        // MemberFailed means that a member without a usable name was passed over while the others
        // were still extracted. A link entry is left out without counting as a failure.
        UnzipStatus status;
        QStringList written;
        // When set, the headers claim this size for every larger member.
        std::optional<quint32> declared = std::nullopt;
    } cases[] = {
        {"dot-dot-entry",
         {{QStringLiteral("../../outside/victim.txt"), "evil"}, {QStringLiteral("mb.bmp"), "m"}},
         true, UnzipStatus::Ok, {QStringLiteral("mb.bmp"), QStringLiteral("victim.txt")}},
        {"dot-dot-name",
         {{QStringLiteral("skin/.."), "evil"}, {QStringLiteral("skin/."), "evil"}, {QStringLiteral("mb.bmp"), "m"}},
         false, UnzipStatus::MemberFailed, {QStringLiteral("mb.bmp")}},
        {"absolute-name",
         {{outside, "evil"}, {QStringLiteral("mb.bmp"), "m"}},
         true, UnzipStatus::Ok, {QStringLiteral("mb.bmp"), QStringLiteral("victim.txt")}},
        {"symlink-entry",
         {{QStringLiteral("pledit.txt"), outside.toUtf8(), ZipMember::Link}, {QStringLiteral("mb.bmp"), "m"}},
         true, UnzipStatus::Ok, {QStringLiteral("mb.bmp")}},
        {"huge-member",
         {{QStringLiteral("mb.bmp"), "m"}, {QStringLiteral("huge.bmp"), big}},
         false, UnzipStatus::Refused, {QStringLiteral("keep.txt")}},
        {"huge-archive",
         {{QStringLiteral("a"), large}, {QStringLiteral("b"), large}, {QStringLiteral("c"), large},
          {QStringLiteral("d"), large}, {QStringLiteral("e"), large}},
         false, UnzipStatus::Refused, {QStringLiteral("keep.txt")}},
        {"many-entries", many, false, UnzipStatus::Refused, {QStringLiteral("keep.txt")}},
        // The limits hold on the bytes the members give, whatever their headers say.
        {"understated-member",
         {{QStringLiteral("mb.bmp"), "m"}, {QStringLiteral("huge.bmp"), big}},
         false, UnzipStatus::Refused, {QStringLiteral("keep.txt")}, 100},
        {"understated-archive",
         {{QStringLiteral("a"), large}, {QStringLiteral("b"), large}, {QStringLiteral("c"), large},
          {QStringLiteral("d"), large}, {QStringLiteral("e"), large}},
         false, UnzipStatus::Refused, {QStringLiteral("keep.txt")}, 1000},
    };
    for (const Case &c : cases) {
        // A refused archive leaves the folder as it found it.
        QDir(target()).removeRecursively();
        // The file planted here must be the only one left after a refusal. In "huge-member" the
        // small mb.bmp comes first, so it would show up if members were put in place before the
        // limits had been checked.
        if (c.status == UnzipStatus::Refused)
            home.write(QStringLiteral("target/keep.txt"), "kept");
        const QString path = archive(QString::fromUtf8(c.name) + QStringLiteral(".wsz"), c.members);
        if (c.declared) {
            // Stops if the headers were not rewritten, as the case would then only repeat the
            // honest one. The listing shows that the lowered sizes are what a reader sees: five
            // members of 1000 declare 5000 bytes in all, so only counting the real bytes can lead
            // to a refusal.
            ASSERT_TRUE(understateSizes(path, *c.declared)) << c.name;
            cUnzip listing;
            listing.setZipFile(path);
            listing.Directory();
            for (int i = 1; i <= listing.FileCount(); ++i)
                EXPECT_LE(listing.FileSize(i), *c.declared) << c.name << " lists what its headers claim";
        }
        cUnzip unzip;
        EXPECT_EQ(unpack(unzip, path), c.result) << c.name;
        EXPECT_EQ(unzip.LastStatus(), c.status) << c.name << " " << unzip.LastReason().toStdString();
        EXPECT_EQ(filesIn(target()), c.written) << c.name;
        EXPECT_EQ(readAll(outside), QByteArray("untouched")) << c.name;
        // Content alone would not show a link, because reading follows it. So each entry left in
        // the folder is checked for being one.
        for (const QString &f : filesIn(target()))
            EXPECT_FALSE(QFileInfo(target() + u'/' + f).isSymLink()) << c.name << " " << f.toStdString();
    }
}

TEST_F(UnzipTest, ALinkPlantedInTheFolderIsReplacedNotFollowed)
{
    const QString outside = home.write(QStringLiteral("outside/victim.txt"), "untouched");
    // The folder has to exist before a link can be made in it, and the test stops if the link
    // fails, since it would then only cover an ordinary extraction.
    QDir().mkpath(target());
    ASSERT_TRUE(QFile::link(outside, target() + QStringLiteral("/mb.bmp")));
    const QString path = archive(QStringLiteral("skin.wsz"), {{QStringLiteral("mb.bmp"), "picture"}});
    cUnzip unzip;
    EXPECT_TRUE(unpack(unzip, path));
    // The link itself must give way to a regular file. Writing through it would leave it in place
    // and change the file outside, which the last check rules out.
    EXPECT_FALSE(QFileInfo(target() + QStringLiteral("/mb.bmp")).isSymLink());
    EXPECT_EQ(readAll(target() + QStringLiteral("/mb.bmp")), QByteArray("picture"));
    EXPECT_EQ(readAll(outside), QByteArray("untouched"));
}

TEST_F(UnzipTest, UnreadableArchivesListAndExtractNothing)
{
    const QString garbage = home.write(QStringLiteral("archives/garbage.wsz"), QByteArray(500, 'g'));
    // Noise hardly packs, so the archive stays well above 2000 bytes and the cut really removes
    // its end, where the directory is. The fixed seed gives the same bytes on every run, and the
    // top byte is taken because the low bits of such a generator repeat quickly.
    QByteArray truncated = [&] {
        QByteArray noise;
        quint32 x = 12345;
        for (int i = 0; i < 5000; ++i)
            noise.append(char((x = x * 1103515245 + 12345) >> 24));
        const QString whole = archive(QStringLiteral("whole.wsz"), {{QStringLiteral("mb.bmp"), noise}});
        return readAll(whole).left(2000);
    }();
    const QString cut = home.write(QStringLiteral("archives/truncated.wsz"), truncated);
    // Garbage, a cut archive and a missing file must all end alike: an empty list, the same
    // status, a reason in words and nothing written.
    for (const QString &path : {garbage, cut, home.path() + QStringLiteral("/archives/missing.wsz")}) {
        QDir(target()).removeRecursively();
        cUnzip unzip;
        EXPECT_FALSE(unpack(unzip, path)) << path.toStdString();
        EXPECT_EQ(unzip.FileCount(), 0);
        EXPECT_EQ(unzip.LastStatus(), UnzipStatus::Unreadable);
        EXPECT_FALSE(unzip.LastReason().isEmpty());
        EXPECT_TRUE(filesIn(target()).isEmpty());
    }
}

TEST_F(UnzipTest, CancelAndTestOnlyWriteNothing)
{
    const QString path = archive(QStringLiteral("skin.wsz"), {{QStringLiteral("mb.bmp"), "m"}, {QStringLiteral("dir/pledit.bmp"), "p"}});
    cUnzip cancelled;
    QStringList asked;
    // The question is asked before each member, by its full name with backslashes. The first is
    // let through and the second cancelled, yet the folder stays empty: a cancelled run does not
    // leave the members it had already passed.
    cancelled.Cancel = [&](const QString &name, bool &cancel) {
        asked << name;
        cancel = name.endsWith(QStringLiteral("pledit.bmp"));
    };
    EXPECT_FALSE(unpack(cancelled, path));
    EXPECT_EQ(cancelled.LastStatus(), UnzipStatus::Cancelled);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("mb.bmp"), QStringLiteral("dir\\pledit.bmp")}));
    EXPECT_TRUE(filesIn(target()).isEmpty());

    cUnzip tested;
    // In test mode the members are still gone through and reported, two calls for two members, but
    // no file is made.
    tested.setTestZip(true);
    QStringList progress;
    tested.Progress = [&](qint32, const QString &text) { progress << text; };
    EXPECT_TRUE(unpack(tested, path));
    EXPECT_EQ(progress.size(), 2);
    EXPECT_TRUE(filesIn(target()).isEmpty());
}

TEST(UnzipOptions, FlagsAreKeptAsOneOrZero)
{
    cUnzip unzip;
    unzip.setExtractOnlyNewer(true);
    unzip.setSpaceToUnderScore(true);
    unzip.setPromptToOverwrite(true);
    // The message level is kept as a number, unlike the switches around it, so 7 must come back as
    // 7 and not as 1.
    unzip.setMessageLevel(7);
    unzip.setTestZip(true);
    unzip.setUseFolderNames(true);
    unzip.setOverwriteExisting(true);
    unzip.setConvertCRToCRLF(true);
    unzip.setCaseSensitiveFileNames(true);
    const platform::UnzipOptions &o = unzip.Options();
    // Compared as one list, so the order of the fields must match that of the values. The last
    // five are not set above and must still be 0.
    EXPECT_EQ(std::vector<qint32>({o.ExtractOnlyNewer, o.SpaceToUnderscore, o.PromptToOverwrite, o.fQuiet, o.ntflag,
                                   o.ndflag, o.noflag, o.naflag, o.C_flag, o.ncflag, o.nfflag, o.nzflag, o.nZIflag,
                                   o.fPrivilege}),
              std::vector<qint32>({1, 1, 1, 7, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(unzip.CaseSensitiveFileNames());
    unzip.setOverwriteExisting(false);
    EXPECT_FALSE(unzip.OverwriteExisting());

    // Starting from -1 shows that all three numbers were really filled in, since they must come
    // back as 0 or more. The date must come back as it was passed.
    qint32 major = -1, minor = -1, revision = -1;
    QDateTime date(QDate(2001, 2, 3), QTime(4, 5));
    QString extra = QStringLiteral("x");
    unzip.GetVersion(major, minor, revision, date, extra);
    EXPECT_GE(major, 1);
    EXPECT_GE(minor, 0);
    EXPECT_GE(revision, 0);
    EXPECT_EQ(date, QDateTime(QDate(2001, 2, 3), QTime(4, 5)));
}

} // namespace
