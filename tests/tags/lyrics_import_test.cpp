// AddLyricsFromTxt: the catalogued file of the text file's name gets the text
// as its lyrics, and the user is told the truth.
#include <QFile>
#include <sys/stat.h>

#include "rows_fixture.h"
#include "support/child_process.h"
#include "support/rich_tag.h"
#include "tags/lyrics_import.h"
#include "tags/tag_writer.h"

using namespace Qt::StringLiterals;
using testing_support::audioBytes;
using testing_support::ID3v2TagBuilder;
using testing_support::id3v1Block;

namespace {

const QString kAdded = u"The lyrics were added correctly."_s;
const QString kNotAdded = u"The lyrics couldn't be added."_s;
const QString kNotFound = u"The MP3 with similar name could not be found on the database.\r"
                          "Check the name of the TXT and be sure that the name of \r"
                          "the file that exist on the database are the same and retry"_s;

class LyricsImportTest : public testing_support::RowsTest {
protected:
    // An MP3 file in the catalogue.
    QString catalogued(const QString &relative, const QByteArray &bytes)
    {
        const QString path = music(relative, bytes);
        catalogueRow(path, u"Catalogued"_s);
        return path;
    }
    QString text(const QString &relative, const QByteArray &bytes) { return home.write(relative, bytes); }
    void import(const QString &path) { AddLyricsFromTxt(ADO, setup, path); }
    QString lyricsOf(const QString &mp3) { return ReadMP3Info(mp3, false).V2.Lyrics; }
};

const QByteArray kTagged = ID3v2TagBuilder(3).text("TIT2", u"Song"_s).text("TCON", u"(17)"_s).bytes();

} // namespace

TEST_F(LyricsImportTest, TheTextBecomesTheLyricsOfTheFileOfThatNameWhereverItLies)
{
    const QString mp3 = catalogued(u"Rock/Song.mp3"_s, kTagged + audioBytes(4000));
    const QString txt = text(u"elsewhere/Song.txt"_s, "First line\r\nSecond line\r\n");
    import(txt);

    EXPECT_EQ(dialogs.messages(), QStringList({kAdded}));
    EXPECT_EQ(lyricsOf(mp3), u"First line\r\nSecond line\r\n"_s);
    EXPECT_EQ(progress.texts.mid(0, 3), QStringList({u"Analizing file"_s, u"Reading the MP3 Information"_s,
                                                     u"Reading the lyrics from the TXT"_s}));
    const TagRead after = ReadMP3Info(mp3, false);
    EXPECT_TRUE(after.HasV1); // both tags are asked for: the file gains an ID3v1 block
    EXPECT_EQ(after.V1.Genre, 255);
    EXPECT_TRUE(after.OldID3v2Body.contains("(17)Rock"));
    EXPECT_EQ(rowsOf(u"SELECT Lyrics FROM MP3s"_s), u"First line\r\nSecond line\r\n"_s);

    // The same text again changes nothing, and says so.
    import(txt);
    EXPECT_EQ(dialogs.messages().last(), kNotAdded);
}

// The import replaces the lyrics the file showed; every other frame comes
// out byte for byte (lyrics and a comment in another language among them),
// and so does the audio.
TEST_F(LyricsImportTest, EveryFrameButTheLyricsIsKeptByteForByte)
{
    const QByteArray audio = audioBytes(4000, 5);
    for (const bool spanishFirst : {false, true}) {
        SCOPED_TRACE(spanishFirst ? "Spanish frames first" : "the suite's frames first");
        const testing_support::RichTag rich = testing_support::richTag(spanishFirst);
        const QString name = u"Rich %1"_s.arg(int(spanishFirst));
        const QString mp3 = catalogued(name + u".mp3"_s, rich.tag + audio);
        ASSERT_EQ(lyricsOf(mp3), u"Our words"_s);
        import(text(u"texts/"_s + name + u".txt"_s, "Imported words"));
        EXPECT_EQ(dialogs.messages().last(), kAdded);
        EXPECT_TRUE(testing_support::keptByteForByte(bytesOf(mp3), rich.framesBut({u"USLT"_s}), audio));
        const TagRead after = ReadMP3Info(mp3, false);
        EXPECT_EQ(after.V2.Lyrics, u"Imported words"_s);
        EXPECT_EQ(after.V2.Comment, u"English note"_s);
    }
}

TEST_F(LyricsImportTest, UTF8TextIsTakenAsUTF8AndOtherTextAsWindows1252)
{
    const QString utf8 = catalogued(u"utf8.mp3"_s, kTagged + audioBytes(100));
    const QString ansi = catalogued(u"ansi.mp3"_s, kTagged + audioBytes(100));
    import(text(u"utf8.txt"_s, u"\uFEFFÇa été \u201Cdit\u201D \u4E16\u754C"_s.toUtf8()));
    import(text(u"ansi.txt"_s, QByteArray("\x93\xC7" "a \xE9t\xE9\x94 \x80")));
    EXPECT_EQ(dialogs.messages(), QStringList({kAdded, kAdded}));
    EXPECT_EQ(lyricsOf(utf8), u"Ça été \u201Cdit\u201D \u4E16\u754C"_s);
    EXPECT_EQ(lyricsOf(ansi), u"\u201CÇa été\u201D \u20AC"_s);
}

TEST_F(LyricsImportTest, TheNameIsMatchedAtThePathsEndLiterally)
{
    const QString mySong = catalogued(u"a/My Song.mp3"_s, kTagged + audioBytes(100));
    const QString odd = catalogued(u"b/Song..mp3"_s, kTagged + audioBytes(100));
    const QString decoy = catalogued(u"c/aXb.mp3"_s, kTagged + audioBytes(100));

    import(text(u"t/Song.txt"_s, "ends with the name"));
    EXPECT_EQ(lyricsOf(mySong), u"ends with the name"_s);
    import(text(u"t/Song.text"_s, "last four characters go"));
    EXPECT_EQ(lyricsOf(odd), u"last four characters go"_s);
    import(text(u"t/a_b.txt"_s, "no wildcard"));
    EXPECT_EQ(lyricsOf(decoy), QString());
    // It pairs two files by name: letter case plays no part, unlike in a path.
    import(text(u"t/MY SONG.TXT"_s, "any case"));
    EXPECT_EQ(lyricsOf(mySong), u"any case"_s);
    EXPECT_EQ(dialogs.messages(), QStringList({kAdded, kAdded, kNotFound, kAdded}));
}

TEST_F(LyricsImportTest, AFileWithNulCharactersIsNoTextAndLeavesTheMP3AsItWas)
{
    // UTF-16 without its mark reads as valid UTF-8 with a NUL after every
    // letter; in the tag only the text before the first NUL would be left.
    const QByteArray original = kTagged + audioBytes(100);
    const QString mp3 = catalogued(u"Words.mp3"_s, original);
    const QString txt = text(u"Words.txt"_s, QByteArray("W\0o\0r\0d\0s\0", 10));
    const QString row = rowsOf(u"SELECT * FROM MP3s"_s);
    import(txt);
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().first(), u"'%1' is not a text file: it holds NUL characters."_s.arg(txt));
    EXPECT_EQ(dialogs.messages().last(), kNotAdded);
    EXPECT_EQ(bytesOf(mp3), original);
    EXPECT_EQ(rowsOf(u"SELECT * FROM MP3s"_s), row);
}

TEST_F(LyricsImportTest, ACatalogueRowLeftAsItWasIsToldAfterTheFileWasWritten)
{
    const QString mp3 = catalogued(u"Kept.mp3"_s, kTagged + audioBytes(100));
    outside(u"CREATE TRIGGER refuse BEFORE UPDATE ON MP3s BEGIN SELECT RAISE(ABORT, 'no changes here'); END"_s);
    import(text(u"Kept.txt"_s, "words"));
    EXPECT_EQ(lyricsOf(mp3), u"words"_s);
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages().first().startsWith(u"The tags of '%1' were written, but the catalogue could not be "
                                                       "updated:"_s.arg(mp3)))
        << dialogs.messages().first().toStdString();
    EXPECT_TRUE(dialogs.messages().first().contains(u"no changes here"_s));
    EXPECT_EQ(dialogs.messages().last(), kAdded);
}

TEST_F(LyricsImportTest, AFailureIsNeverReportedAsSuccess)
{
    const QByteArray original = kTagged + audioBytes(100);
    const QString mp3 = catalogued(u"locked.mp3"_s, original);
    QFile::setPermissions(mp3, QFile::ReadOwner);
    import(text(u"locked.txt"_s, "words"));
    QFile::setPermissions(mp3, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages().first().contains(u"read-only"_s));
    EXPECT_EQ(dialogs.messages().last(), kNotAdded);
    EXPECT_EQ(bytesOf(mp3), original);

    // A text file that cannot be read.
    const QString gone = text(u"locked.txt"_s, "words");
    QFile::remove(gone);
    import(gone);
    EXPECT_EQ(dialogs.messages().size(), 4);
    EXPECT_TRUE(dialogs.messages().at(2).contains(gone));
    EXPECT_EQ(dialogs.messages().last(), kNotAdded);

    // A pipe or a device in the text's place is refused at once with what it
    // is ("zero" less its last four characters matches any file). Opening a
    // pipe that no one writes would wait for ever, and a device gives bytes
    // without end: each import is made in a child, and one that does not end
    // is a failure.
    catalogued(u"piped.mp3"_s, original);
    const QString pipe = home.file(u"texts/piped.txt"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    for (const auto &[path, what] : {std::pair{pipe, u"It is a pipe, not a file"_s},
                                     std::pair{u"/dev/zero"_s, u"It is a device, not a file"_s}}) {
        testing_support::ChildProcess child([&](const std::function<void()> &) {
            import(path);
            const QStringList told = dialogs.messages().mid(4);
            return told.size() == 2 && told[0].contains(what) && told[1] == kNotAdded ? 0 : 1;
        });
        ASSERT_TRUE(child.started());
        const std::optional<int> status = child.wait(60000);
        ASSERT_TRUE(status.has_value()) << path.toStdString() << ": the import waited on it";
        EXPECT_EQ(*status, 0) << path.toStdString();
    }
    EXPECT_EQ(bytesOf(mp3), original);

    // A catalogue that cannot be searched (its table out of reach).
    ado::closeIdleDatabases();
    outside(u"ALTER TABLE MP3s RENAME TO MP3sAway"_s);
    import(text(u"locked.txt"_s, "words"));
    EXPECT_EQ(dialogs.messages().size(), 6);
    EXPECT_EQ(dialogs.messages().last(), kNotAdded);
    EXPECT_EQ(bytesOf(mp3), original);
    EXPECT_FALSE(dialogs.messages().contains(kAdded));
}
