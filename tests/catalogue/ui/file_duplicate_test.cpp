// Duplicating a catalogue row under other artists: the tags read from the
// file (the ID3v1 block standing in for a missing ID3v2 tag), the row's CD by
// its ID, nothing for a file that cannot be read.
#include <QFile>

#include "file_commands_fixture.h"
#include "support/printers.h"

using namespace file_commands_fixture;

namespace {

struct DuplicateCase {
    const char *name;
    const char *file;          // "yellow" (ID3v2, CD 1), "clocks" (ID3v1 only, fixed disk), "waterloo" (CD 2)
    QString defaultArtist;
    QString title, album, genre; // of the new row
    QVariant disk;             // its Disk_Label
};

} // namespace

class FileDuplicate : public FileCommandsWindow, public testing::WithParamInterface<DuplicateCase> {
protected:
    QString pathOf(const char *file)
    {
        const QString name = QString::fromLatin1(file);
        return name == QLatin1String("yellow") ? yellow : name == QLatin1String("clocks") ? clocks : waterloo;
    }
};

TEST_P(FileDuplicate, TheNewRowTakesTheFilesTagsTheTypedArtistsAndTheRowsCD)
{
    const DuplicateCase &c = GetParam();
    const QString path = pathOf(c.file);
    // The list shows CD descriptions; the new row must keep the CD's ID.
    window->Browse().tree.CDLabels().insert(1, QStringLiteral("Coldplay CD"));
    listAll();
    selectFile(path);
    dialogs.type(QStringLiteral("Duet Partners")).answer(platform::vbOK);

    window->Commands().run(QStringLiteral("submnuDuplicateEntry"));

    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_EQ(dialogs.prompts()[0].text, QStringLiteral("Type the names of the artists"));
    EXPECT_EQ(dialogs.prompts()[0].title, QStringLiteral("Artist' Names"));
    EXPECT_EQ(dialogs.prompts()[0].defaultText, c.defaultArtist);
    EXPECT_EQ(dialogs.prompts()[1].text, QStringLiteral("The MP3 was duplicated correctly"));
    EXPECT_EQ(dialogs.prompts()[1].title, QStringLiteral("Success"));
    const SQLResult rows = ado.ExecuteSQL(QStringLiteral("SELECT * FROM MP3s WHERE Artist = 'Duet Partners'"), SQLSelect);
    const auto &rs = rows.recordset();
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->Value(QStringLiteral("Title")).toString(), c.title);
    EXPECT_EQ(rs->Value(QStringLiteral("Album")).toString(), c.album);
    EXPECT_EQ(rs->Value(QStringLiteral("Genre")).toString(), c.genre);
    EXPECT_EQ(rs->Value(QStringLiteral("Path")).toString(), path);
    if (c.disk.isValid())
        EXPECT_EQ(rs->Value(QStringLiteral("Disk_Label")).toInt(), c.disk.toInt());
    else
        EXPECT_TRUE(ado::IsNull(rs->Value(QStringLiteral("Disk_Label"))));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileDuplicate,
    testing::Values(DuplicateCase{"id3v2OnCD", "yellow", QStringLiteral("Coldplay"), QStringLiteral("Yellow"),
                                  QStringLiteral("Album"), QStringLiteral("Rock"), 1},
                    DuplicateCase{"id3v1OnFixedDisk", "clocks", QStringLiteral("Coldplay"), QStringLiteral("Clocks"),
                                  QStringLiteral("Old Album"), QStringLiteral("Metal"), QVariant()},
                    DuplicateCase{"otherCD", "waterloo", QStringLiteral("ABBA"), QStringLiteral("Waterloo"),
                                  QStringLiteral("Album"), QStringLiteral("Rock"), 2}),
    [](const testing::TestParamInfo<DuplicateCase> &info) { return std::string(info.param.name); });

TEST_F(FileCommandsWindow, ADuplicateCancelledFailedOrOfAMissingFileAddsNoRow)
{
    const long long before = count(QStringLiteral("SELECT COUNT(*) FROM MP3s"));
    // Cancel and an empty answer: nothing asked after, nothing added.
    selectFile(yellow);
    dialogs.cancelInput().type(QString());
    window->Commands().run(QStringLiteral("submnuDuplicateEntry"));
    window->Commands().run(QStringLiteral("submnuDuplicateEntry"));
    EXPECT_EQ(dialogs.prompts().size(), 2u);

    // An insert the catalogue refuses: its reason.
    ado.ExecuteSQL(QStringLiteral("CREATE TRIGGER NoCopies BEFORE INSERT ON MP3s BEGIN SELECT RAISE(ABORT, 'no more rows'); END"),
                   SQLOther);
    ASSERT_TRUE(ado.SQLSucceded) << ado.Reason.toStdString();
    dialogs.type(QStringLiteral("Someone")).answer(platform::vbOK);
    window->Commands().run(QStringLiteral("submnuDuplicateEntry"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("The MP3 could not be duplicated.\n\nReason:\n")));
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("no more rows")));
    EXPECT_EQ(dialogs.prompts().back().title, QStringLiteral("Error"));
    ado.ExecuteSQL(QStringLiteral("DROP TRIGGER NoCopies"), SQLOther);

    // A file gone from the disk: the reason, no artists asked.
    ASSERT_TRUE(QFile::remove(clocks));
    selectFile(clocks);
    dialogs.answer(platform::vbOK);
    const size_t asked = dialogs.prompts().size();
    window->Commands().run(QStringLiteral("submnuDuplicateEntry"));
    ASSERT_EQ(dialogs.prompts().size(), asked + 1);
    EXPECT_EQ(dialogs.prompts().back().kind, testing_support::Prompt::Message);
    EXPECT_TRUE(dialogs.prompts().back().text.contains(clocks));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MP3s")), before);
}
