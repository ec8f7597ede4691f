// Exporting the selected files into a folder: whole copies only, the export
// going on past a failure and naming each file it left out, the progress in
// the status bar.
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

#include "catalogue/file_export.h"
#include "file_commands_fixture.h"
#include "support/permission_checks.h"
#include "support/printers.h"
#include "tags/rewrite_files.h"

using namespace file_commands_fixture;

namespace {

// A file that takes `room` bytes and then refuses more, as a full disk does.
class FullDiskFile final : public QFile {
public:
    // The room belongs to this one file and shrinks with each write, so a limit of 100 means 100
    // bytes for the file, however many writes bring them.
    FullDiskFile(const QString &name, qint64 room) : QFile(name), room_(room) {}

protected:
    // Imitates a disk filling in the middle of a write. With 100 bytes of room and a write of 300,
    // the first call passes on 100 and returns 100, a short write without an error; the next call
    // finds no room and returns -1. A copy must therefore look at how much was written, or go on
    // until the refusal.
    qint64 writeData(const char *data, qint64 len) override
    {
        if (room_ <= 0) {
            // The reason has to be set here, because the refusal never reaches QFile; the export's
            // summary is expected to end with this very text.
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = std::min(len, room_);
        room_ -= n;
        return QFile::writeData(data, n);
    }

private:
    qint64 room_;
};

// The file system, but every new file fills the disk after `room` bytes.
class FillingDisk final : public tags::RewriteFiles {
public:
    explicit FillingDisk(qint64 room) : room_(room) {}
    // Each new file gets the full `room_` again, since the value is copied into it and never
    // reduced here. NewOnly makes the open fail when the path exists, so a file already there is
    // never truncated.
    std::unique_ptr<QFileDevice> createNew(const QString &path, QString &error) override
    {
        auto file = std::make_unique<FullDiskFile>(path, room_);
        if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            error = file->errorString();
            return nullptr;
        }
        // Noted only after the open has succeeded, so the list holds files that really came into
        // being, even if the export removes them later.
        created << path;
        return file;
    }
    QStringList created;

private:
    qint64 room_;
};

} // namespace

// Gives each test an empty folder to export into. The answers to the picker and the messages are
// queued before the command runs, in the order they will be asked for.
class FileExport : public FileCommandsWindow {
protected:
    void SetUp() override
    {
        FileCommandsWindow::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // set-up would go on with a fixture that is half made.
        if (HasFatalFailure())
            return;
        out = home.path() + QStringLiteral("/export");
        QDir().mkpath(out);
    }
    void selectAll()
    {
        LV().selectAllRows();
    }
    QString out;
};

// The bar counts the files dealt with, not the copies made: three rows with Clocks missing give
// two files in the folder and still a value of 3 out of 3.
TEST_F(FileExport, ThreeRowsOneMissingGiveTwoCopiesTheBarAtThreeAndOneSummary)
{
    // A widget counts as visible only when its window is shown, so the check of the progress bar
    // below needs this.
    window->show();
    ASSERT_TRUE(QFile::remove(clocks));
    selectAll();
    ASSERT_EQ(LV().selectedRows().size(), 3);
    // Some text is put into the panel first, so that finding it empty afterwards proves that the
    // export cleared it.
    window->Panel(QStringLiteral("Playing"))->setText(QStringLiteral("Not Playing..."));
    // The folder is empty, so no question about overwriting comes between the picker and the OK of
    // the summary.
    dialogs.chooseFolder(out).answer(platform::vbOK);

    window->Commands().run(QStringLiteral("submnuExport"));

    EXPECT_EQ(entries(out), (QStringList{QStringLiteral("Waterloo.mp3"), QStringLiteral("Yellow.mp3")}));
    EXPECT_EQ(bytesOf(out + QStringLiteral("/Yellow.mp3")), bytesOf(yellow));
    EXPECT_EQ(bytesOf(out + QStringLiteral("/Waterloo.mp3")), bytesOf(waterloo));
    EXPECT_EQ(window->PBar->maximum(), 3);
    EXPECT_EQ(window->PBar->value(), 3);
    EXPECT_TRUE(window->PBar->isVisible());
    EXPECT_EQ(window->Panel(QStringLiteral("Playing"))->text(), QString());
    EXPECT_EQ(window->Panel(QStringLiteral("Blank"))->text(), QString());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains(clocks)) << dialogs.messages()[0].toStdString();
    EXPECT_FALSE(dialogs.messages()[0].contains(yellow));
    EXPECT_EQ(dialogs.prompts()[0].kind, testing_support::Prompt::Folder);
    EXPECT_EQ(files().LastExportFolder(), out);
    EXPECT_FALSE(files().exporting());

    // The next export's picker opens where the last one went.
    dialogs.chooseFolder(QString());
    window->Commands().run(QStringLiteral("submnuExport"));
    EXPECT_EQ(dialogs.prompts().back().kind, testing_support::Prompt::Folder);
    EXPECT_EQ(dialogs.prompts().back().defaultText, out);
}

// Two exports go over the same older file. The first may replace it; the second runs out of room,
// and the older file must still be there in full, which is possible only if the copy is built
// under another name and moved over the target at the end.
TEST_F(FileExport, AnOlderTargetIsReplacedWholeAndSurvivesACopyThatFailsMidway)
{
    const QString target = out + QStringLiteral("/Yellow.mp3");
    home.write(QStringLiteral("export/Yellow.mp3"), "an older export");
    selectFile(yellow);
    dialogs.chooseFolder(out).answer(platform::vbYes);
    window->Commands().run(QStringLiteral("submnuExport"));
    EXPECT_EQ(bytesOf(target), bytesOf(yellow));
    EXPECT_EQ(entries(out), QStringList{QStringLiteral("Yellow.mp3")});

    // The disk fills after 100 bytes of the next copy.
    home.write(QStringLiteral("export/Yellow.mp3"), "an older export");
    // The song must be longer than 100 bytes for the copy to fail. The object lives only to the
    // end of this test, which is why the system's files are put back right after the run.
    FillingDisk full(100);
    files().setFiles(full);
    dialogs.chooseFolder(out).answer(platform::vbYes).answer(platform::vbOK);
    window->Commands().run(QStringLiteral("submnuExport"));
    files().setFiles(tags::systemFiles());

    ASSERT_EQ(full.created.size(), 1);
    EXPECT_EQ(QFileInfo(full.created[0]).path(), out); // written beside its target
    EXPECT_EQ(bytesOf(target), QByteArray("an older export"));
    EXPECT_EQ(entries(out), QStringList{QStringLiteral("Yellow.mp3")});
    // The folder pickers are not among the messages: the three are the overwrite question of the
    // first run, that of the second, and then the summary, at index 2.
    ASSERT_EQ(dialogs.messages().size(), 3);
    EXPECT_EQ(dialogs.messages()[2],
              QStringLiteral("The disk is full.\n\nThese files could not be exported:\n\n%1: it could not be copied "
                             "into the folder '%2': No space left on device")
                  .arg(yellow, out));
}

// Another file of a song's name in the chosen folder is replaced only when
// the user says so, as Shuttlebox asks; one kept is named among the files not
// exported. A song without a file of its name there is copied unasked.
TEST_F(FileExport, AnotherFileOfTheNameIsReplacedOnlyWhenTheUserSaysSo)
{
    home.write(QStringLiteral("export/Clocks.mp3"), "another clocks");
    home.write(QStringLiteral("export/Yellow.mp3"), "another yellow");
    selectAll();
    ASSERT_EQ(LV().selectedRows().size(), 3);
    // The rows come by path: Waterloo, Clocks, Yellow.
    dialogs.chooseFolder(out).answer(platform::vbYes).answer(platform::vbNo).answer(platform::vbOK);

    window->Commands().run(QStringLiteral("submnuExport"));

    EXPECT_EQ(bytesOf(out + QStringLiteral("/Waterloo.mp3")), bytesOf(waterloo));
    EXPECT_EQ(bytesOf(out + QStringLiteral("/Clocks.mp3")), bytesOf(clocks));
    EXPECT_EQ(bytesOf(out + QStringLiteral("/Yellow.mp3")), QByteArray("another yellow"));
    EXPECT_EQ(entries(out), (QStringList{QStringLiteral("Clocks.mp3"), QStringLiteral("Waterloo.mp3"),
                                         QStringLiteral("Yellow.mp3")}));
    const std::vector<testing_support::Prompt> &prompts = dialogs.prompts();
    // Prompt 0 is the folder picker, 1 and 2 are the questions for Clocks and Yellow, and 3 is the
    // summary. Waterloo has no file of its name in the folder and so adds none.
    ASSERT_EQ(prompts.size(), 4u);
    for (int i : {1, 2}) {
        EXPECT_EQ(prompts[size_t(i)].kind, testing_support::Prompt::Message);
        // The second button is the default, so pressing Enter without reading answers No and keeps
        // the file.
        EXPECT_EQ(prompts[size_t(i)].style, platform::vbYesNo | platform::vbDefaultButton2 | platform::vbInformation);
    }
    EXPECT_EQ(prompts[1].text, QStringLiteral("The file 'Clocks.mp3' already exists in the target folder.\n"
                                              "Do you want to overwrite it?"));
    EXPECT_EQ(prompts[2].text, QStringLiteral("The file 'Yellow.mp3' already exists in the target folder.\n"
                                              "Do you want to overwrite it?"));
    EXPECT_EQ(prompts[3].text, QStringLiteral("These files could not be exported:\n\n%1: a file of this name is in "
                                              "the folder '%2' already; it was kept.")
                                   .arg(yellow, out));
    // A file the user chose to keep moves the bar on as well, so it ends at 3 with only two files
    // copied.
    EXPECT_EQ(window->PBar->value(), 3);
}

// What failed is told with the system's reason: a song that cannot be read,
// and a folder that takes no file (this user may not write to it), named.
TEST_F(FileExport, AFailureNamesTheSongOrTheFolderAndTheSystemsReason)
{
    // Root may write into a folder whatever its mode bits say, so the refusal tested here needs
    // permission checks that are really in force.
    testing_support::PermissionChecks checks;
    ASSERT_TRUE(checks.active());
    ASSERT_TRUE(QFile::remove(clocks));
    // Only the right to write is taken away; the folder can still be entered and listed, so the
    // failure comes from creating the file in it.
    ASSERT_TRUE(QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                               | QFile::ReadOther | QFile::ExeOther));
    selectAll();
    dialogs.chooseFolder(out).answer(platform::vbOK);
    window->Commands().run(QStringLiteral("submnuExport"));
    // Given back before the checks, because a fatal one returns at once and would leave the folder
    // closed to writing.
    QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(entries(out).isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString notCopied = QStringLiteral("%1: it could not be copied into the folder '%2': Permission denied");
    // The lines keep the order of the rows: Waterloo, Clocks, Yellow. Clocks fails at the reading,
    // before the folder matters, so its line names no folder.
    EXPECT_EQ(dialogs.messages()[0], QStringLiteral("These files could not be exported:\n\n")
                                         + notCopied.arg(waterloo, out) + u'\n'
                                         + QStringLiteral("%1: it could not be read: No such file or directory").arg(clocks)
                                         + u'\n' + notCopied.arg(yellow, out));
}

TEST_F(FileExport, TwoFilesOfOneNameAndAFileInItsOwnFolder)
{
    // A second "Yellow.mp3" in another folder, listed after the first.
    const QString other = home.write(QStringLiteral("music/Zcovers/Yellow.mp3"), "a cover");
    std::vector<testing_support::Mp3Row> rows(1);
    rows[0].Path = other;
    ASSERT_TRUE(testing_support::addRows(catalogue, rows));
    // The new row is only in the catalogue so far; the list has to be filled again before it can
    // be selected.
    listAll();
    selectAll();
    // One OK is enough, for the summary: a file that this same export has just written is not
    // offered for overwriting, and the second song of that name is reported instead.
    dialogs.chooseFolder(out).answer(platform::vbOK);
    window->Commands().run(QStringLiteral("submnuExport"));

    EXPECT_EQ(bytesOf(out + QStringLiteral("/Yellow.mp3")), bytesOf(yellow)); // the first kept
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains(other));
    // A line of the summary begins with the song's path and a colon, so this looks for an entry
    // about the first song and not for any mention of its path.
    EXPECT_FALSE(dialogs.messages()[0].contains(yellow + u':'));

    // Into the file's own folder: left as it is, counted as exported, no message.
    const QString folder = music + QStringLiteral("/Coldplay");
    const QStringList before = entries(folder);
    const QByteArray song = bytesOf(yellow);
    selectFile(yellow);
    // The slash at the end makes the folder's text differ from the one in the song's path, so
    // comparing the two as plain strings would not show that source and target are the same file.
    dialogs.chooseFolder(folder + u'/');
    window->Commands().run(QStringLiteral("submnuExport"));
    EXPECT_EQ(bytesOf(yellow), song);
    EXPECT_EQ(entries(folder), before);
    // Still the one message of the first export: the second neither asked about overwriting nor
    // reported anything.
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(window->PBar->value(), 1);
}

TEST_F(FileExport, TheFileMenuExportsTheCatalogueListsSelectionAfterASearchPopup)
{
    platform::KeyedListView search;
    listAll(&search);
    files().searchList = [&search] { return &search; };
    selectFile(waterloo, &search);
    // The flag is left as a popup over the search list would leave it, with Waterloo selected
    // there. The File menu must ignore it and take Clocks, selected in the catalogue list.
    window->Browse().state.PopupFromSearch = true;
    selectFile(clocks);

    dialogs.chooseFolder(out);
    window->Commands().run(QStringLiteral("submnuExport"));

    EXPECT_EQ(entries(out), QStringList{QStringLiteral("Clocks.mp3")});
}

TEST(ExportCopy, AFailedCopyLeavesNoTemporaryFile)
{
    testing_support::TempHome home;
    const QString from = home.write(QStringLiteral("a/song.mp3"), QByteArray(300000, 'x'));
    const QString to = home.write(QStringLiteral("b/song.mp3"), "old");
    // Failing at each step in turn: the disk, the sync, the naming, the rename.
    struct Breaking : tags::RewriteFiles {
        // 0 lets every call through to the real operations; 1 breaks `sync`, 2 `name`, 3 `replace`
        // and 4 `openForReading`. The numbers are labels and not the order in which a copy calls
        // them.
        int step = 0;
        bool sync(QFileDevice &file, QString &error) override
        {
            if (step == 1) {
                error = QStringLiteral("sync refused");
                return false;
            }
            return RewriteFiles::sync(file, error);
        }
        bool name(QFileDevice &file, const QString &path, QString &error) override
        {
            if (step == 2) {
                error = QStringLiteral("name refused");
                return false;
            }
            return RewriteFiles::name(file, path, error);
        }
        bool replace(const QString &from, const QString &to, QString &error) override
        {
            if (step == 3) {
                error = QStringLiteral("rename refused");
                return false;
            }
            return RewriteFiles::replace(from, to, error);
        }
        std::unique_ptr<QIODevice> openForReading(const QString &path, QString &error) override
        {
            if (step == 4) {
                error = QStringLiteral("read refused");
                return nullptr;
            }
            return RewriteFiles::openForReading(path, error);
        }
    } files;
    for (int step : {1, 2, 3, 4}) {
        files.step = step;
        QString error;
        EXPECT_FALSE(ExportCopy(files, from, to, error)) << step;
        // The reason given by the broken step must come last in the error, whatever the copy puts
        // in front of it.
        EXPECT_TRUE(error.endsWith(QStringLiteral("refused"))) << error.toStdString();
        // Hidden files are listed too, or a leftover whose name begins with a dot would go
        // unnoticed.
        EXPECT_EQ(QDir(home.path() + QStringLiteral("/b")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.mp3")});
        QFile old(to);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
    }
    // The same object with nothing broken must succeed, which shows that the failures above came
    // from the chosen step. The size tells the new file, 300000 bytes, from the old one of 3.
    files.step = 0;
    QString error;
    EXPECT_TRUE(ExportCopy(files, from, to, error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(to).size(), 300000);
}
