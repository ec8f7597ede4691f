// The tag editor on generated files with ID3v1, ID3v2, both and no tags: what
// it shows, what "&Ok" writes (read back from the file), each outcome of the
// writer, a file changed after loading, the list row it refreshes, and the
// keys of the ID3v1 pane.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

#include "shell/translation.h"
#include "support/rich_tag.h"
#include "tags/rows_fixture.h"
#include "tags/tag_panes.h"
#include "tags/ui/frmEditTag.h"
#include "tags/ui/lyrics_box.h"
#include "tags/ui/tag_editor_list.h"

using namespace Qt::StringLiterals;
using testing_support::ID3v2TagBuilder;
using testing_support::id3v1Block;

namespace {

// Stands between the tags in the test files: an ID3v2 tag is put before these bytes and an ID3v1
// tag after them. Tests compare a saved file against the same constant, so a writer that shifts or
// changes the audio is noticed.
const QByteArray kAudio = testing_support::mpegFrames(testing_support::mpegHeader(), 417, 8);

// Its values differ from those of v2Tag() wherever both set a field, so a test on a file with both
// tags can tell which tag a text came from. Genre 17 is the one the panes show as Rock.
QByteArray v1Tag()
{
    return id3v1Block({.title = "V1 Song", .artist = "V1 Artist", .album = "V1 Album", .year = "1999",
                       .comment = "V1 note", .track = 3, .genre = 17});
}

// Year and comment are left out on purpose of the tests: with both tags in a file, these two can
// come from ID3v1 alone. "(8)" is shown as Jazz, and the lyrics use CR LF so that a save can be
// checked for keeping it.
QByteArray v2Tag()
{
    return ID3v2TagBuilder(3)
        .text("TIT2", u"V2 Song"_s)
        .text("TPE1", u"V2 Artist"_s)
        .text("TALB", u"V2 Album"_s)
        .text("TCON", u"(8)"_s)
        .text("TRCK", u"5"_s)
        .lyrics(QString(), u"[00:05]la\r\nli"_s)
        .padding(20)
        .bytes();
}

// A list of rows keyed by column, one of them selected.
class FakeList final : public TagEditorList {
public:
    std::vector<std::map<QString, QString>> rows;
    // -1 means that no row is selected. Tests may also leave an index behind after clearing the
    // rows, so the accessors check it against both ends.
    int selected = -1;

    bool HasRows() const override { return !rows.empty(); }
    // No valid selection and a column the row lacks both give nullopt, while a cell that exists
    // but is empty gives an empty string. With selected at 0 and no rows, 0 >= 0 holds and the
    // result is nullopt.
    std::optional<QString> SelectedCell(const QString &key) const override
    {
        if (selected < 0 || selected >= int(rows.size()))
            return std::nullopt;
        const auto it = rows[selected].find(key);
        return it == rows[selected].end() ? std::nullopt : std::optional(it->second);
    }
    // Changes a cell that exists and never adds one: a key that add() did not put into the row is
    // dropped without a sign, as is any call without a valid selection.
    void SetSelectedCell(const QString &key, const QString &text) override
    {
        if (selected >= 0 && selected < int(rows.size()) && rows[selected].count(key))
            rows[selected][key] = text;
    }
    // A row as the catalogue lists it, every cell "as listed".
    void add(const QString &path, const QString &label = {})
    {
        // The same marker text in these cells lets a test see which of them a save has refreshed:
        // a cell still reading "as listed" was not touched.
        std::map<QString, QString> row;
        for (const char *key : {"Title", "Artist", "Album", "Comment", "Year", "Genre"})
            row[QLatin1String(key)] = u"as listed"_s;
        // Path and Label get real values because the editor's behaviour turns on them: the path
        // ties the row to the opened file, and a label that is not empty can switch "&Ok" off.
        row[u"Path"_s] = path;
        row[u"Label"_s] = label;
        rows.push_back(row);
    }
};

// Tests put a file on disk with music(), open the editor on it, change its boxes directly and
// click "&Ok". They then ask whether the window has gone and read the file, the catalogue or the
// fake list for the outcome. One window is tracked at a time, so a test that opens several must be
// rid of the previous one before it calls open() again.
class EditTagTest : public testing_support::RowsTest {
protected:
    // A window that a test left open is destroyed before the base fixture is torn down, since it
    // was given the writing context and the list. If it has already unloaded itself the pointer is
    // null, and deleting null does nothing.
    void TearDown() override
    {
        delete window.data();
        RowsTest::TearDown();
    }

    // Overwrites the tracked pointer without deleting what it held, so a window still open at that
    // moment would escape TearDown(). The default for fileMenu keeps "&Ok" enabled even where the
    // selected row has a disk label.
    frmEditTag *open(const QString &path, bool fileMenu = true)
    {
        window = new frmEditTag(path, fileMenu, writing, &list);
        window->show();
        return window;
    }
    // Whether the window unloaded itself.
    bool unloaded()
    {
        // A deferred delete normally waits for the event loop, which these tests do not run, so it
        // is delivered here by hand. The call therefore does more than ask: it carries out
        // deletions that are pending, for other objects too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }
    // The pointer to member picks the box, so one helper serves each line edit of the pane:
    // v1(&frmEditTag::Pane::txtYear) is the year box of pane 1. Pane 1 belongs to ID3v1 and pane 2
    // to ID3v2.
    QLineEdit *v1(QLineEdit *frmEditTag::Pane::*box) const { return window->pane(1).*box; }
    QLineEdit *v2(QLineEdit *frmEditTag::Pane::*box) const { return window->pane(2).*box; }
    // Goes through a real mouse click instead of calling a handler, so the button has to be
    // visible and enabled for anything to be written.
    void ok() { QTest::mouseClick(window->cmdOk(), Qt::LeftButton); }
    // The columns come back joined by commas, and an empty one leaves two commas side by side, as
    // in "New V2 title,V2 Artist,,Rock" for a row without an album.
    QString catalogued(const QString &path)
    {
        return rowsOf(u"SELECT Title, Artist, Album, Genre FROM MP3s WHERE Path = '"_s + path + u"'"_s);
    }

    // The lambda reads setup when it is called, not when the fixture is built, so a test may still
    // change it before the write.
    TagWriting writing{ADO, [this] { return setup; }};
    FakeList list;
    // Becomes null by itself when the window is destroyed, which is how unloaded() can tell
    // without touching a dead object.
    QPointer<frmEditTag> window;
};

} // namespace

// Each file is checked for the boxes it turns on and for the texts shown. A tag the file lacks
// must leave its pane disabled and empty, hence the empty strings in the table.
TEST_F(EditTagTest, ShowsFilesWithEitherTagBothOrNone)
{
    const struct {
        const char *name;
        QByteArray bytes;
        bool hasV1;
        bool hasV2;
        const char *title1;
        const char *title2;
        const char *genre2;
    } cases[] = {
        {"v1", kAudio + v1Tag(), true, false, "V1 Song", "", ""},
        {"v2", v2Tag() + kAudio, false, true, "", "V2 Song", "Jazz"},
        {"both", v2Tag() + kAudio + v1Tag(), true, true, "V1 Song", "V2 Song", "Jazz"},
        {"none", kAudio, false, false, "", "", ""},
    };
    for (const auto &c : cases) {
        const QString path = music(QLatin1String(c.name) + u".mp3"_s, c.bytes);
        open(path);
        EXPECT_EQ(window->HasID3Tag(1), c.hasV1) << c.name;
        EXPECT_EQ(window->HasID3Tag(2), c.hasV2) << c.name;
        for (int pane : {1, 2}) {
            const bool on = pane == 1 ? c.hasV1 : c.hasV2;
            const frmEditTag::Pane &p = window->pane(pane);
            EXPECT_EQ(p.txtTitle->isEnabled(), on) << c.name << pane;
            EXPECT_EQ(p.cmbGenre->isEnabled(), on) << c.name << pane;
            EXPECT_EQ(p.labels.first()->isEnabled(), on) << c.name << pane;
            EXPECT_EQ(p.cmdToID3->isEnabled(), on) << c.name << pane;
            EXPECT_TRUE(p.ID3Info->isEnabled()) << "the box stays usable";
            // The genre list is filled whether or not the file has the tag, so a pane turned on
            // later has its choices ready.
            EXPECT_EQ(p.cmbGenre->count(), 127);
        }
        EXPECT_EQ(v1(&frmEditTag::Pane::txtTitle)->text(), QLatin1String(c.title1)) << c.name;
        EXPECT_EQ(v2(&frmEditTag::Pane::txtTitle)->text(), QLatin1String(c.title2)) << c.name;
        EXPECT_EQ(window->pane(2).cmbGenre->currentText(), QLatin1String(c.genre2)) << c.name;
        EXPECT_EQ(window->windowTitle(), u"Tag Editor - "_s + path);
        const QStringList facts = window->lblMPEGInfo()->text().split(u'\n');
        // Stops the test before facts[3] is read from a list that is too short. The window then
        // left open is deleted by TearDown().
        ASSERT_EQ(facts.size(), 10) << c.name;
        // The size is that of the whole file, tags included, and not of the audio alone.
        EXPECT_EQ(facts[0], u"Size: "_s + QString::number(c.bytes.size()) + u" bytes"_s);
        EXPECT_EQ(facts[3], u"MPEG-1 Layer 3"_s);
        // Nothing has closed this window, so it is deleted here before the next round overwrites
        // the pointer.
        delete window.data();
    }
}

TEST_F(EditTagTest, ShowsTheTagsTextsTracksAndLyrics)
{
    open(music(u"both.mp3"_s, v2Tag() + kAudio + v1Tag()));
    EXPECT_EQ(v1(&frmEditTag::Pane::txtArtist)->text(), u"V1 Artist"_s);
    EXPECT_EQ(v1(&frmEditTag::Pane::txtComment)->text(), u"V1 note"_s);
    EXPECT_EQ(v1(&frmEditTag::Pane::txtYear)->text(), u"1999"_s);
    EXPECT_EQ(v1(&frmEditTag::Pane::txtTrack)->text(), u"3"_s);
    EXPECT_EQ(window->pane(1).cmbGenre->currentText(), u"Rock"_s);
    // The index is a position in GenreChoices(), which is not the genre number: the tag stores 17
    // for Rock, and the box has to find Rock by its text.
    EXPECT_EQ(window->pane(1).cmbGenre->currentIndex(), GenreChoices().indexOf(u"Rock"_s));
    EXPECT_EQ(v2(&frmEditTag::Pane::txtTrack)->text(), u"5"_s);
    // v2Tag() has no comment frame. The pane must stay empty here and not borrow "V1 note" from
    // the other tag.
    EXPECT_EQ(v2(&frmEditTag::Pane::txtComment)->text(), QString());
    EXPECT_EQ(window->pane(2).txtLyrics->Text(), u"[00:05]la\nli"_s);

    // Texts from the language file, with the English ones as defaults.
    SetLanguageFilePath(home.write(u"app/Deutsch.wlg"_s, "[TagEditor]\nTagEditor=Tag-Editor\nOkButton=&OK\n"
                                                           "[ColumnHeaders]\nTitle=Titel\n"));
    // Translates a window that is already open. The file names just three texts, so the checks
    // below cover both a text taken from it and the English default for a key it lacks, such as
    // "&Cancel".
    window->Translate();
    // The path is a setting outside the window, so it is reset for the tests that follow. The
    // texts already applied to this window stay.
    SetLanguageFilePath(QString());
    EXPECT_TRUE(window->windowTitle().startsWith(u"Tag-Editor - "_s));
    EXPECT_EQ(window->cmdOk()->text(), u"&OK"_s);
    EXPECT_EQ(window->cmdCancel()->text(), u"&Cancel"_s);
    // The field label comes from the [ColumnHeaders] section, whereas the title and the buttons
    // are looked up in [TagEditor].
    EXPECT_EQ(window->pane(1).labels.first()->text(), u"Titel"_s);
    EXPECT_EQ(window->pane(2).cmdToID3->text(), u"Copy to ID3v&1"_s);
}

// Both panes are edited in one go to show that each tag takes its own changes. The result is then
// checked in three places that follow different rules: the file, the catalogue and the list row.
TEST_F(EditTagTest, OkWritesBothTagsAndRefreshesTheSelectedRow)
{
    const QString path = music(u"both.mp3"_s, v2Tag() + kAudio + v1Tag());
    catalogueRow(path, u"As catalogued"_s);
    list.add(u"/music/other.mp3"_s);
    list.add(path);
    list.selected = 1;
    // With fileMenu false the label of the selected row decides about "&Ok". The row was added
    // without one, so the button is enabled.
    open(path, false);
    ASSERT_TRUE(window->cmdOk()->isEnabled());

    v2(&frmEditTag::Pane::txtTitle)->setText(u"New V2 title"_s);
    v2(&frmEditTag::Pane::txtAlbum)->clear();
    window->pane(2).cmbGenre->setEditText(u"Rock"_s);
    v1(&frmEditTag::Pane::txtArtist)->setText(u"New V1 artist"_s);
    v1(&frmEditTag::Pane::txtTrack)->setText(u"12"_s);
    ok();
    EXPECT_TRUE(unloaded());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();

    const TagRead after = ReadMP3Info(path, false);
    EXPECT_EQ(after.V2.Title, u"New V2 title"_s);
    EXPECT_EQ(after.V2.Album, QString()) << "an emptied field loses its frame";
    // The name typed into the box is stored as its number: "Rock" becomes 17, and the catalogue
    // row still shows the name.
    EXPECT_EQ(after.V2.Genre, u"17"_s);
    EXPECT_EQ(after.V2.Lyrics, u"[00:05]la\r\nli"_s) << "the lyrics keep their CR LF";
    EXPECT_EQ(after.V2.Track, 5);
    // ID3v1 keeps the artist in a field of fixed width, so the check looks at how the text begins
    // and leaves room for padding.
    EXPECT_TRUE(after.V1.Artist.startsWith(u"New V1 artist"_s));
    EXPECT_EQ(after.V1.Track, 12);
    EXPECT_EQ(after.V1.Genre, 17);
    // The catalogue takes the emptied album as empty. The list row below differs: it falls back on
    // the ID3v1 album, so the two must not be expected to agree.
    EXPECT_EQ(catalogued(path), u"New V2 title,V2 Artist,,Rock"_s);

    const auto &row = list.rows[1];
    EXPECT_EQ(row.at(u"Title"_s), u"New V2 title"_s);
    EXPECT_EQ(row.at(u"Artist"_s), u"V2 Artist"_s);
    EXPECT_EQ(row.at(u"Album"_s), u"V1 Album"_s) << "ID3v1 where ID3v2 is empty";
    EXPECT_EQ(row.at(u"Year"_s), u"1999"_s);
    EXPECT_EQ(row.at(u"Genre"_s), u"Rock"_s) << "the genre of the ID3v2 box";
    EXPECT_EQ(row.at(u"Comment"_s), u"V1 note"_s);
    EXPECT_EQ(list.rows[0].at(u"Title"_s), u"as listed"_s);
}

// The file is written in all three cases while the row stays as it was. The row is refreshed only
// if it is selected and its path equals the opened one, letter case included.
TEST_F(EditTagTest, OnlyTheSelectedRowOfTheFileIsRefreshed)
{
    const struct {
        const char *name;
        QString listed;
        int selected;
    } cases[] = {
        {"another file selected", u"/music/other.mp3"_s, 0},
        {"the path in other letter case", u"UPPER"_s, 0},
        {"no row selected", QString(), -1},
    };
    for (const auto &c : cases) {
        const QString path = music(QLatin1String(c.name) + u".mp3"_s, v2Tag() + kAudio);
        list.rows.clear();
        // "UPPER" stands for the file's own path in capitals and an empty string for the path
        // unchanged; other text is used as it is. In the last case the row does name the file, and
        // just the selection is missing.
        list.add(c.listed == u"UPPER"_s ? path.toUpper() : c.listed.isEmpty() ? path : c.listed);
        list.selected = c.selected;
        open(path);
        v2(&frmEditTag::Pane::txtTitle)->setText(u"Changed"_s);
        ok();
        EXPECT_TRUE(unloaded()) << c.name;
        EXPECT_EQ(ReadMP3Info(path, false).V2.Title, u"Changed"_s) << c.name;
        EXPECT_EQ(list.rows[0].at(u"Title"_s), u"as listed"_s) << c.name;
    }
}

TEST_F(EditTagTest, NothingToWriteClosesAndLeavesFileAndRow)
{
    ID3v2Info tag;
    tag.Title = u"Song"_s;
    tag.Genre = u"17"_s;
    ID3v1Info block;
    block.Title = u"Song"_s;
    block.Genre = 17;
    // These tags come from BuildID3v2Tag and BuildID3v1Tag and not from the test builders, so that
    // what a save would build can equal what the file already holds.
    const QByteArray bytes = *BuildID3v2Tag({}, tag) + kAudio + *BuildID3v1Tag(block);
    const QString path = music(u"same.mp3"_s, bytes);
    list.add(path);
    list.selected = 0;
    open(path);
    ok();
    EXPECT_TRUE(unloaded());
    EXPECT_EQ(bytesOf(path), bytes);
    // The row is selected and names this file, so it would be refreshed after a real write. That
    // it keeps its text shows that a save with nothing to do skips the refresh.
    EXPECT_EQ(list.rows[0].at(u"Title"_s), u"as listed"_s);
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // A file without tags, asked to keep none, has nothing to write either.
    const QString bare = music(u"bare.mp3"_s, kAudio);
    open(bare);
    ok();
    EXPECT_TRUE(unloaded());
    EXPECT_EQ(bytesOf(bare), kAudio);
}

TEST_F(EditTagTest, AFailedWriteKeepsTheWindowTheTextsAndTheRow)
{
    const QString path = music(u"locked.mp3"_s, v2Tag() + kAudio);
    list.add(path);
    list.selected = 0;
    // Makes the write fail while loading still works, so the window opens normally and the error
    // appears at "&Ok".
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    open(path);
    v2(&frmEditTag::Pane::txtTitle)->setText(u"Wanted"_s);
    ok();
    EXPECT_FALSE(unloaded());
    EXPECT_TRUE(window->isVisible());
    // An assertion, because first() on an empty list must not be reached.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(u"read-only"_s));
    EXPECT_EQ(v2(&frmEditTag::Pane::txtTitle)->text(), u"Wanted"_s);
    EXPECT_TRUE(window->cmdOk()->isEnabled());
    EXPECT_EQ(list.rows[0].at(u"Title"_s), u"as listed"_s);
    EXPECT_EQ(bytesOf(path), v2Tag() + kAudio);

    // Once the file may be written, the same window writes it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Works on the window that failed before, with no new typing: it shows that the failure left
    // both the text and the button usable.
    ok();
    EXPECT_TRUE(unloaded());
    EXPECT_EQ(ReadMP3Info(path, false).V2.Title, u"Wanted"_s);
    EXPECT_EQ(list.rows[0].at(u"Title"_s), u"Wanted"_s);
}

// A save replaces the comment and the lyrics it shows and the fields the
// user changed; every other frame comes out byte for byte (comments and
// lyrics in other languages, a described comment, timed lyrics, pictures,
// frames the suite does not know), and so do the audio and the ID3v1 tag.
TEST_F(EditTagTest, ASaveKeepsEveryFrameTheUserDidNotChange)
{
    // A row gives the edit, the frames it may replace, and the comment and lyrics expected when
    // the file is read back. An edit to one field also expects the shown value of the others, so a
    // save that loses them is caught.
    const struct {
        const char *what;
        std::function<void(frmEditTag &)> change;
        QStringList changed; // the frames the change replaces
        const char *comment; // read back
        const char *lyrics;
    } changes[] = {
        {"title", [](frmEditTag &w) { w.pane(2).txtTitle->setText(u"New title"_s); }, {u"TIT2"_s}, "English note",
         "Our words"},
        {"comment", [](frmEditTag &w) { w.pane(2).txtComment->setText(u"New note"_s); }, {u"COMM eng"_s}, "New note",
         "Our words"},
        {"lyrics", [](frmEditTag &w) { w.pane(2).txtLyrics->SetText(u"New words"_s); }, {u"USLT"_s}, "English note",
         "New words"},
        // The comment in another language is all the tag has left to show.
        {"comment cleared", [](frmEditTag &w) { w.pane(2).txtComment->clear(); }, {u"COMM eng"_s},
         "Nota en espanol", "Our words"},
    };
    int n = 0;
    // Runs the four edits with the Spanish frames after and before the English ones. The English
    // note has to be picked in both orders, which taking the first comment in the tag would not
    // achieve.
    for (const bool spanishFirst : {false, true}) {
        const testing_support::RichTag rich = testing_support::richTag(spanishFirst);
        for (const auto &c : changes) {
            SCOPED_TRACE(std::string(c.what) + (spanishFirst ? ", Spanish frames first" : ""));
            // The counter gives each of the eight runs its own file, "rich 1.mp3" to "rich 8.mp3",
            // so none starts from the result of another.
            const QString path = music(u"rich %1.mp3"_s.arg(++n), rich.tag + kAudio + v1Tag());
            open(path);
            // Checked before the edit: if the window showed the Spanish text here, the later
            // comparison would fail for a reason hard to see.
            ASSERT_EQ(v2(&frmEditTag::Pane::txtComment)->text(), u"English note"_s);
            ASSERT_EQ(window->pane(2).txtLyrics->Text(), u"Our words"_s);
            c.change(*window);
            ok();
            EXPECT_TRUE(unloaded());
            const QByteArray after = bytesOf(path);
            // framesBut() leaves out the frames this edit may replace, so the title row, for
            // instance, expects the rest of the tag apart from TIT2 to be found unchanged.
            EXPECT_TRUE(testing_support::keptByteForByte(after, rich.framesBut(c.changed), kAudio));
            EXPECT_TRUE(after.endsWith(v1Tag()));
            const TagRead read = ReadMP3Info(path, false);
            EXPECT_EQ(read.V2.Comment, QString::fromLatin1(c.comment));
            EXPECT_EQ(read.V2.Lyrics, QString::fromLatin1(c.lyrics));
        }
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

TEST_F(EditTagTest, ACatalogueThatFailsAfterTheWriteIsTold)
{
    const QString path = music(u"song.mp3"_s, v2Tag() + kAudio);
    // The row is needed for the failure: an SQLite trigger runs for each updated row, so without a
    // row for this path the update would touch nothing and succeed.
    catalogueRow(path);
    outside(u"CREATE TRIGGER refuse BEFORE UPDATE ON MP3s BEGIN SELECT RAISE(ABORT, 'locked'); END"_s);
    open(path);
    v2(&frmEditTag::Pane::txtTitle)->setText(u"Written"_s);
    ok();
    // The file is written first and the catalogue after it. The tag is already saved when the
    // trigger aborts, so the window closes as after a success and a message tells of the rest.
    EXPECT_TRUE(unloaded());
    EXPECT_EQ(ReadMP3Info(path, false).V2.Title, u"Written"_s);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(u"were written, but the catalogue could not be updated"_s))
        << dialogs.messages().first().toStdString();
    EXPECT_TRUE(dialogs.messages().first().contains(path));
}

// The window loaded a tag with just a title, so its album box is empty. Writing that box as it
// stands would erase the album added meanwhile; the save must apply what the user changed to the
// file as it is now.
TEST_F(EditTagTest, AFileChangedAfterLoadingIsWrittenFromItsNewState)
{
    const QString path = music(u"changing.mp3"_s, ID3v2TagBuilder(3).text("TIT2", u"Old"_s).bytes() + kAudio);
    open(path);
    // Another program adds an album and a frame of its own meanwhile.
    QFile::remove(path);
    // The description and the value of a TXXX frame are separated by a null character, which is
    // why one is put between "Source" and "CD".
    music(u"changing.mp3"_s, ID3v2TagBuilder(3)
                                 .text("TIT2", u"Old"_s)
                                 .text("TALB", u"Added elsewhere"_s)
                                 .text("TXXX", u"Source"_s + QChar(u'\0') + u"CD"_s)
                                 .bytes()
                                 + kAudio);
    v2(&frmEditTag::Pane::txtTitle)->setText(u"New"_s);
    ok();
    EXPECT_TRUE(unloaded());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    const TagRead after = ReadMP3Info(path, false);
    EXPECT_EQ(after.V2.Title, u"New"_s);
    EXPECT_EQ(after.V2.Album, u"Added elsewhere"_s);
    EXPECT_TRUE(after.OldID3v2Body.contains("TXXX"));
    // The start of the audio is taken from the new reading, because the tag before it may have
    // changed its length.
    EXPECT_EQ(bytesOf(path).mid(after.AudioStart, kAudio.size()), kAudio);
}

// Three stages share one file, and each builds on the last: the first adds an ID3v1 tag, the
// second takes it away, and the third has to turn the pane on again. They cannot be reordered on
// their own.
TEST_F(EditTagTest, CopyingBetweenThePanesAndChoosingTheTags)
{
    // Only ID3v2: its texts go into the ID3v1 pane, cut to its widths.
    const QString path = music(u"v2.mp3"_s, ID3v2TagBuilder(3)
                                                .text("TIT2", QString(40, u't'))
                                                .text("TYER", u"20011"_s)
                                                .text("TCON", u"(8)"_s)
                                                .lyrics(QString(), u"words"_s)
                                                .bytes()
                                                + kAudio);
    open(path);
    ASSERT_FALSE(window->HasID3Tag(1));
    // The button sits in the pane that is copied from. Here pane 2 fills pane 1 and also turns it
    // on, since the file had no ID3v1 tag.
    QTest::mouseClick(window->pane(2).cmdToID3, Qt::LeftButton);
    EXPECT_TRUE(window->HasID3Tag(1));
    EXPECT_TRUE(v1(&frmEditTag::Pane::txtTitle)->isEnabled());
    EXPECT_TRUE(window->pane(1).cmdToID3->isEnabled());
    EXPECT_EQ(v1(&frmEditTag::Pane::txtTitle)->text(), QString(30, u't'));
    // Cut to the four characters of an ID3v1 year, "20011" becomes "2001", just as the title of 40
    // letters is cut to 30.
    EXPECT_EQ(v1(&frmEditTag::Pane::txtYear)->text(), u"2001"_s);
    EXPECT_EQ(window->pane(1).cmbGenre->currentText(), u"Jazz"_s);
    ok();
    EXPECT_TRUE(unloaded());
    TagRead after = ReadMP3Info(path, false);
    ASSERT_TRUE(after.HasV1);
    EXPECT_EQ(after.V1.Title, QString(30, u't'));
    EXPECT_EQ(after.V1.Genre, 8);
    EXPECT_EQ(after.V2.Lyrics, u"words"_s);

    // Clearing a box asks for a file without that tag.
    open(path);
    window->SetHasID3Tag(1, false);
    EXPECT_FALSE(v1(&frmEditTag::Pane::txtTitle)->isEnabled());
    EXPECT_FALSE(window->pane(1).cmdToID3->isEnabled());
    ok();
    EXPECT_TRUE(unloaded());
    after = ReadMP3Info(path, false);
    EXPECT_FALSE(after.HasV1);
    EXPECT_TRUE(after.HasV2);
    // Start of the audio plus its length is the whole file, so no bytes of the removed ID3v1 tag
    // are left at the end.
    EXPECT_EQ(bytesOf(path).size(), after.AudioStart + kAudio.size());

    // Copying into ID3v2 leaves its lyrics.
    open(path);
    window->SetHasID3Tag(1, true);
    v1(&frmEditTag::Pane::txtTitle)->setText(u"From V1"_s);
    QTest::mouseClick(window->pane(1).cmdToID3, Qt::LeftButton);
    EXPECT_EQ(v2(&frmEditTag::Pane::txtTitle)->text(), u"From V1"_s);
    // ID3v1 has no lyrics to copy, so the copy must leave this box alone instead of emptying it.
    EXPECT_EQ(window->pane(2).txtLyrics->Text(), u"words"_s);
}

// The limit depends on the tag: an ID3v1 track is a single byte, up to 255, while 70000 is past
// the 65535 of 16 bits. A number in a pane that is turned off does not count.
TEST_F(EditTagTest, ATrackNumberThatDoesNotFitIsRefusedAndNothingWritten)
{
    const QString path = music(u"both.mp3"_s, v2Tag() + kAudio + v1Tag());
    const struct {
        const char *name;
        int pane;
        const char *track;
        bool paneOn;
        bool refused;
    } cases[] = {
        {"ID3v1 above 255", 1, "300", true, true},
        {"ID3v1 negative", 1, "-2", true, true},
        {"ID3v2 beyond 16 bits", 2, "70000", true, true},
        {"a tag not written", 1, "300", false, false},
    };
    for (const auto &c : cases) {
        dialogs.allowUnscriptedMessages();
        // Messages add up over the loop, so each case compares with the count before it. The last
        // one must also be the newest, which is why last() is read below.
        const qsizetype asked = dialogs.messages().size();
        const QByteArray before = bytesOf(path);
        open(path);
        window->pane(c.pane).txtTrack->setText(QLatin1String(c.track));
        window->pane(c.pane).txtTitle->setText(u"Changed"_s);
        // Set after the texts, so that the fourth case has "300" in its box when the pane is
        // turned off. In the other cases the pane is already on.
        window->SetHasID3Tag(c.pane, c.paneOn);
        ok();
        if (c.refused) {
            EXPECT_FALSE(unloaded()) << c.name;
            ASSERT_EQ(dialogs.messages().size(), asked + 1) << c.name;
            EXPECT_TRUE(dialogs.messages().last().contains(QLatin1String(c.track))) << c.name;
            EXPECT_EQ(bytesOf(path), before) << c.name;
            delete window.data();
        } else {
            EXPECT_TRUE(unloaded()) << c.name;
            // The save goes through despite the 300, and as the box is off the ID3v1 tag is
            // removed from the file.
            EXPECT_FALSE(ReadMP3Info(path, false).HasV1) << c.name;
        }
    }
}

// "&Ok" is disabled in just one combination of this table: opened outside the file menu, with a
// selected row whose label names a disk.
TEST_F(EditTagTest, OkIsForFilesNotCataloguedOnADisk)
{
    const QString path = music(u"song.mp3"_s, v2Tag() + kAudio);
    const struct {
        bool fileMenu;
        const char *label; // nullptr: an empty list
        bool enabled;
    } cases[] = {{false, "My CD", false}, {false, "", true}, {true, "My CD", true}, {false, nullptr, true}};
    for (const auto &c : cases) {
        list.rows.clear();
        // The empty list is a case of its own, and the null label must not reach QLatin1String.
        // selected still holds 0 from the case before, which FakeList answers with nullopt.
        if (c.label) {
            list.add(path, QLatin1String(c.label));
            list.selected = 0;
        }
        open(path, c.fileMenu);
        EXPECT_EQ(window->cmdOk()->isEnabled(), c.enabled) << c.fileMenu << (c.label ? c.label : "(empty list)");
        delete window.data();
    }
}

// The width is enforced as keys arrive, so the filter has to tell typed characters from editing
// keys. A full field that also swallowed Backspace could not be corrected.
TEST_F(EditTagTest, TheID3v1FieldsStopAtTheirWidthsButStillTakeBackspaceAndDelete)
{
    open(music(u"v1.mp3"_s, kAudio + v1Tag()));
    QLineEdit *title = v1(&frmEditTag::Pane::txtTitle);
    // One short of the limit of 30: of the two letters typed next, "b" fits and "c" is dropped.
    title->setText(QString(29, u'a'));
    title->setFocus();
    title->end(false);
    QTest::keyClicks(title, u"bc"_s);
    EXPECT_EQ(title->text(), QString(29, u'a') + u"b"_s) << "30 characters take no more";
    QTest::keyClick(title, Qt::Key_Backspace);
    EXPECT_EQ(title->text().size(), 29);
    QTest::keyClick(title, Qt::Key_Z);
    EXPECT_EQ(title->text().size(), 30);
    // Delete removes the character after the caret, so the caret must leave the end of the text
    // first.
    title->home(false);
    QTest::keyClick(title, Qt::Key_Delete);
    EXPECT_EQ(title->text().size(), 29);
    title->selectAll();
    QTest::keyClick(title, Qt::Key_Q);
    EXPECT_EQ(title->text(), u"q"_s) << "typing over a selection";

    QLineEdit *year = v1(&frmEditTag::Pane::txtYear);
    year->setText(u"1999"_s);
    year->end(false);
    QTest::keyClick(year, Qt::Key_0);
    EXPECT_EQ(year->text(), u"1999"_s);

    QLineEdit *wide = v2(&frmEditTag::Pane::txtTitle);
    // This file has no ID3v2 tag, so the pane starts disabled, and a disabled box would take no
    // keys.
    window->SetHasID3Tag(2, true);
    wide->setText(QString(40, u'a'));
    wide->end(false);
    QTest::keyClick(wide, Qt::Key_B);
    EXPECT_EQ(wide->text().size(), 41) << "the ID3v2 pane has no widths";
}

TEST_F(EditTagTest, TheID3v1GenreBoxJumpsByFirstLetterTheID3v2BoxTakesAnyText)
{
    open(music(u"both.mp3"_s, v2Tag() + kAudio + v1Tag()));
    QComboBox *genre1 = window->pane(1).cmbGenre;
    genre1->setFocus();
    QStringList walked;
    for (int press = 0; press < 4; ++press) {
        // Each press moves on from the current entry, so the order matters: from Rock the first R
        // leads to Rock & Roll, and the next one comes round to R&B.
        QTest::keyClick(genre1, Qt::Key_R);
        walked << genre1->currentText();
    }
    EXPECT_EQ(walked, QStringList({u"Rock & Roll"_s, u"R&B"_s, u"Rap"_s, u"Rave"_s})) << "from Rock onwards";
    QTest::keyClick(genre1, Qt::Key_Q);
    QTest::keyClick(genre1, Qt::Key_Backspace);
    EXPECT_EQ(genre1->currentText(), u"Rave"_s) << "keys never reach the box";

    QComboBox *genre2 = window->pane(2).cmbGenre;
    genre2->setFocus();
    // With the old text selected, typing replaces "Jazz" instead of adding to it. "Me" also begins
    // genres such as Metal, so completion would show as a longer text.
    genre2->lineEdit()->selectAll();
    QTest::keyClicks(genre2, u"Me"_s);
    EXPECT_EQ(genre2->currentText(), u"Me"_s) << "typed as typed, not completed to a genre";
}

TEST_F(EditTagTest, EscapeAndCancelCloseWithoutWriting)
{
    const QString path = music(u"song.mp3"_s, v2Tag() + kAudio);
    open(path);
    window->activateWindow();
    // The key can close the window only once it is active, so the test waits for that and stops
    // here if it does not happen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    v2(&frmEditTag::Pane::txtTitle)->setText(u"Not wanted"_s);
    window->pane(2).txtLyrics->setFocus();
    // Sent to the lyrics box, which has the focus and could keep the key for itself; the window
    // has to close all the same.
    QTest::keyClick(window->pane(2).txtLyrics, Qt::Key_Escape);
    EXPECT_TRUE(unloaded());

    open(path);
    v2(&frmEditTag::Pane::txtTitle)->setText(u"Not wanted"_s);
    QTest::mouseClick(window->cmdCancel(), Qt::LeftButton);
    EXPECT_TRUE(unloaded());
    EXPECT_EQ(bytesOf(path), v2Tag() + kAudio);
}

TEST_F(EditTagTest, AWindowClosedWhileWritingStaysUntilTheWriterIsDone)
{
    const QString path = music(u"song.mp3"_s, v2Tag() + kAudio);
    open(path);
    v2(&frmEditTag::Pane::txtTitle)->setText(u"Written"_s);
    // The writer lets events run: a close arriving then must not pull the window away under it.
    bool tried = false;
    // Queued before the click, the timer fires when the writer lets events run. close() returns
    // false if the window refuses, so tried becomes true only if the attempt was made and turned
    // down.
    QTimer::singleShot(0, window, [this, &tried] { tried = !window->close(); });
    ok();
    EXPECT_TRUE(tried);
    EXPECT_TRUE(unloaded()) << "closed once the writer was done";
    EXPECT_EQ(ReadMP3Info(path, false).V2.Title, u"Written"_s);
}
