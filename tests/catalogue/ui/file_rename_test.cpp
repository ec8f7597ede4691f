// Renaming a song file from the catalogue window: the file keeps its folder
// and replaces nothing, its catalogue rows follow it, a catalogue that cannot
// follow gets the file back under its old name.
#include <QFileInfo>

#include "file_commands_fixture.h"
#include "support/printers.h"

using namespace file_commands_fixture;

namespace {

// One answer typed into the rename prompt and what must come of it. With both flags false the
// prompt ends quietly: the file and its rows stay as they were and no message appears.
struct RenameCase {
    const char *name;
    std::optional<QString> answer; // none: Cancel
    bool renamed;                   // the file and its rows take the answer
    bool refused;                   // the "could not be renamed" message
};

} // namespace

class FileRename : public FileCommandsWindow, public testing::WithParamInterface<RenameCase> {};

// Every case runs the same checks. The expected path is worked out once, from the renamed flag,
// and then looked for on disk, in the catalogue and in the list, so the three cannot drift apart
// unnoticed.
TEST_P(FileRename, AnswerDecidesDiskRowsCellAndMessage)
{
    const RenameCase &c = GetParam();
    const QString folder = music + QStringLiteral("/Coldplay/");
    // A file in the way of one answer, and one beside the folder for "../x.mp3".
    const QByteArray existing("other");
    // Clocks2.mp3 and x.mp3 hold bytes of their own, so an overwrite shows as changed content even
    // where a file of that name is still there.
    home.write(QStringLiteral("music/Coldplay/Clocks2.mp3"), existing);
    home.write(QStringLiteral("music/x.mp3"), "outside");
    // Read before the command runs, since afterwards the song may no longer be under this path.
    const QByteArray song = bytesOf(yellow);
    selectFile(yellow);
    // The answers are queued before the command runs, because the dialogs ask for them while it is
    // running.
    if (c.answer)
        dialogs.type(*c.answer);
    else
        dialogs.cancelInput();
    // Only a refusal shows a message box, so only then is an OK queued for it.
    if (c.refused)
        dialogs.answer(platform::vbOK);

    window->Commands().run(QStringLiteral("submnuRename"));

    ASSERT_GE(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].text, QStringLiteral("Type the name of the new file"));
    EXPECT_EQ(dialogs.prompts()[0].title, QStringLiteral("New Name"));
    EXPECT_EQ(dialogs.prompts()[0].defaultText, QStringLiteral("Yellow.mp3"));
    // For "valid" this is the folder plus Sunshine.mp3. For a refused or cancelled case it is the
    // old path, and the checks below then prove that nothing moved.
    const QString newPath = c.renamed ? folder + *c.answer : yellow;
    EXPECT_EQ(bytesOf(newPath), song);
    if (c.renamed) {
        EXPECT_FALSE(QFileInfo::exists(yellow));
    }
    EXPECT_EQ(bytesOf(folder + QStringLiteral("Clocks2.mp3")), existing);
    EXPECT_EQ(bytesOf(music + QStringLiteral("/x.mp3")), QByteArray("outside"));
    // Both rows of the path (the file and its duplicated entry) follow it.
    EXPECT_EQ(pathsInCatalogue().count(newPath), 2);
    // A file row's key is a slash followed by the whole path, so a rename has to change the key as
    // well as the Path cell.
    const int row = LV().rows().findRow(QStringLiteral("/") + newPath);
    ASSERT_GE(row, 0);
    EXPECT_EQ(LV().rows().cell(row, QStringLiteral("Path")), newPath);
    EXPECT_EQ(LV().rows().count(), 3);
    const QStringList messages = dialogs.messages();
    if (c.refused) {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The file could not be renamed.\n\n")))
            << messages[0].toStdString();
        // The fixed sentence and its two line feeds take 32 characters, so more than 40 means that
        // at least nine characters of reason follow.
        EXPECT_GT(messages[0].size(), 40); // the reason follows
    } else {
        EXPECT_TRUE(messages.isEmpty());
    }
}

// "upward" would land on the x.mp3 written beside the folder, and "existingTarget" on Clocks2.mp3.
// "otherCase" counts as a real rename and expects the old spelling to be gone, which needs a file
// system that tells case apart. "same" changes nothing and is no error.
INSTANTIATE_TEST_SUITE_P(
    Answers, FileRename,
    testing::Values(RenameCase{"valid", QStringLiteral("Sunshine.mp3"), true, false},
                    RenameCase{"same", QStringLiteral("Yellow.mp3"), false, false},
                    RenameCase{"otherCase", QStringLiteral("YELLOW.mp3"), true, false},
                    RenameCase{"existingTarget", QStringLiteral("Clocks2.mp3"), false, true},
                    RenameCase{"upward", QStringLiteral("../x.mp3"), false, true},
                    RenameCase{"subfolder", QStringLiteral("sub/x.mp3"), false, true},
                    RenameCase{"backslash", QStringLiteral("a\\b.mp3"), false, true},
                    RenameCase{"dot", QStringLiteral("."), false, true},
                    RenameCase{"dotdot", QStringLiteral(".."), false, true},
                    RenameCase{"lineFeed", QStringLiteral("a\nb.mp3"), false, true},
                    RenameCase{"nul", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b.mp3"), false, true},
                    RenameCase{"blanks", QStringLiteral("   "), false, true},
                    RenameCase{"empty", QString(), false, false},
                    RenameCase{"cancel", std::nullopt, false, false}),
    [](const testing::TestParamInfo<RenameCase> &info) { return std::string(info.param.name); });

TEST_F(FileCommandsWindow, ARenameTheCatalogueRefusesGivesTheFileItsNameBack)
{
    // The trigger aborts each update of a Path in MP3s, so the catalogue's half of the rename
    // fails while the folder itself would accept the new name.
    ado.ExecuteSQL(QStringLiteral("CREATE TRIGGER NoMoves BEFORE UPDATE OF Path ON MP3s "
                                  "BEGIN SELECT RAISE(ABORT, 'paths are frozen'); END"),
                   SQLOther);
    ASSERT_TRUE(ado.SQLSucceded) << ado.Reason.toStdString();
    const QByteArray song = bytesOf(yellow);
    selectFile(yellow);
    dialogs.type(QStringLiteral("Sunshine.mp3")).answer(platform::vbOK);

    window->Commands().run(QStringLiteral("submnuRename"));

    EXPECT_EQ(bytesOf(yellow), song);
    EXPECT_FALSE(QFileInfo::exists(music + QStringLiteral("/Coldplay/Sunshine.mp3")));
    EXPECT_EQ(pathsInCatalogue().count(yellow), 2);
    EXPECT_GE(LV().rows().findRow(QStringLiteral("/") + yellow), 0);
    ASSERT_EQ(dialogs.messages().size(), 1);
    // The trigger's own text has to reach the user, which shows that the message carries the
    // database's reason.
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("paths are frozen"))) << dialogs.messages()[0].toStdString();
}

TEST_F(FileCommandsWindow, ARenameFromTheSearchPopupRenamesTheSearchRowAndTheCatalogueRow)
{
    platform::KeyedListView search;
    listAll(&search);
    // The window's file commands get the search list through this hook. Here it returns a local
    // list filled with the same rows as the catalogue's.
    files().searchList = [&search] { return &search; };
    // Tells the popup command to work on the search list's selection. If it took the catalogue
    // list's, clocks would be renamed and the check on that file below would fail.
    window->Browse().state.PopupFromSearch = true;
    selectFile(clocks);          // the catalogue list's selection is another file
    selectFile(waterloo, &search);
    dialogs.type(QStringLiteral("Waterloo (live).mp3"));

    window->Files().RunPopupItem(QStringLiteral("Rename"));

    const QString renamed = music + QStringLiteral("/Abba/Waterloo (live).mp3");
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_TRUE(QFileInfo::exists(clocks));
    // Both lists must have dropped the old key and gained the new one. A negative findRow means
    // that no row has the key.
    for (platform::KeyedListView *list : {&search, &LV()}) {
        const int row = list->rows().findRow(QStringLiteral("/") + renamed);
        ASSERT_GE(row, 0);
        EXPECT_EQ(list->rows().cell(row, QStringLiteral("Path")), renamed);
        EXPECT_LT(list->rows().findRow(QStringLiteral("/") + waterloo), 0);
    }
}
