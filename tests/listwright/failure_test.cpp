#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

#include "listwright/list_workbook.h"
#include "listwright/listing_run.h"
#include "listwright/staged_files.h"
#include "listwright_fixture.h"
#include "platform/ado/connection.h"
#include "platform/registry.h"
#include "support/env_scope.h"
#include "support/full_disk.h"
#include "support/printers.h"

namespace {

// Sends the file of one extension into a folder that is not there, so that
// writer meets a real failure of its own.
class BrokenStaging final : public StagedFiles {
public:
    explicit BrokenStaging(QString extension) : extension_(std::move(extension)) {}
    QString stage(const QString &target, QString &error) override
    {
        if (target.endsWith(extension_))
            return QFileInfo(target).absolutePath() + QStringLiteral("/missing/") + QFileInfo(target).fileName();
        return StagedFiles::stage(target, error);
    }

private:
    QString extension_;
};

// Writes the file of one extension on a disk that is full, so that writer
// meets the system's own "no space" failure.
class FullDiskStaging final : public StagedFiles {
public:
    FullDiskStaging(QString extension, QString fullFolder)
        : extension_(std::move(extension)), fullFolder_(std::move(fullFolder))
    {
    }
    QString stage(const QString &target, QString &error) override
    {
        if (!target.endsWith(extension_))
            return StagedFiles::stage(target, error);
        const QString temporary = fullFolder_ + u'/' + QFileInfo(target).fileName();
        QFile::remove(temporary);
        QFile made(temporary);
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            error = made.errorString();
            return {};
        }
        return temporary;
    }

private:
    QString extension_, fullFolder_;
};

class FailureTest : public ListwrightTest {
protected:
    // Earlier lists of the run's name, a prepared selection, every format on.
    void SetUp() override
    {
        addSelectionRows(eightRows());
        setFormats(true, true);
        for (const QString &name : earlier)
            write(name, "earlier " + name.toUtf8());
    }
    void expectNothingChanged()
    {
        QStringList files = listFiles();
        files.sort();
        EXPECT_EQ(files, earlier);
        for (const QString &name : earlier)
            EXPECT_EQ(bytes(name), "earlier " + name.toUtf8()) << name.toStdString();
        EXPECT_EQ(selectionCount(), 8);
    }
    const QStringList earlier = {QStringLiteral("Rock.docx"), QStringLiteral("Rock.txt"), QStringLiteral("Rock.xlsx")};
};

TEST_F(FailureTest, AWriterThatFailsKeepsEverythingAsItWas)
{
    struct Case {
        QString extension;
        QString named;
    };
    const Case cases[] = {
        {QStringLiteral(".txt"), QStringLiteral("The text list")},
        {QStringLiteral(".xlsx"), QStringLiteral("The workbook")},
        {QStringLiteral(".docx"), QStringLiteral("The document")},
    };
    // The same writers on a full disk: the message says so first, then which
    // list could not be written.
    const QString full = home.path() + QStringLiteral("/full");
    ASSERT_TRUE(QDir().mkpath(full));
    testing_support::SmallFileSystem disk(full, 256 * 1024);
    for (const bool fullDisk : {false, true}) {
        if (fullDisk && !disk.mounted())
            GTEST_SKIP() << "no small file system can be mounted here: " << disk.why().toStdString();
        if (fullDisk)
            ASSERT_TRUE(disk.fill(0));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.extension.toStdString() + (fullDisk ? " on a full disk" : " in a missing folder"));
            dialogs.type(QStringLiteral("Rock")).answer(platform::vbOK);
            BrokenStaging broken(c.extension);
            FullDiskStaging onFullDisk(c.extension, full);
            StagedFiles &staging = fullDisk ? static_cast<StagedFiles &>(onFullDisk) : broken;
            EXPECT_EQ(run(QStringLiteral("ListsToPrint"), &staging), ExitFailed);
            ASSERT_FALSE(dialogs.messages().isEmpty());
            const QString message = dialogs.messages().last();
            const QString named = fullDisk ? QStringLiteral("The disk is full.\n\n") + c.named : c.named;
            EXPECT_TRUE(message.startsWith(named)) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("Rock") + c.extension)) << message.toStdString();
            expectNothingChanged();
        }
    }
}

// The workbook is put in place first; the document cannot take its place
// (a folder holds its name), so the workbook is put back as it was.
TEST_F(FailureTest, AFileThatCannotTakeItsPlacePutsTheOthersBack)
{
    QFile::remove(app(QStringLiteral("Rock.docx")));
    ASSERT_TRUE(QDir().mkpath(app(QStringLiteral("Rock.docx/inside"))));
    dialogs.type(QStringLiteral("Rock")).answer(platform::vbOK);
    EXPECT_EQ(run(QStringLiteral("ListsToPrint")), ExitFailed);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QLatin1String("The lists could not be put in place")));
    QStringList files = listFiles();
    files.sort();
    EXPECT_EQ(files, earlier);
    EXPECT_EQ(bytes(QStringLiteral("Rock.txt")), "earlier Rock.txt");
    EXPECT_EQ(bytes(QStringLiteral("Rock.xlsx")), "earlier Rock.xlsx");
    EXPECT_EQ(selectionCount(), 8);
}

TEST_F(FailureTest, ClosingTheWindowStopsTheRunAndKeepsEverything)
{
    view.stopAtStep = 1;
    dialogs.type(QStringLiteral("Rock"));
    EXPECT_EQ(run(QStringLiteral("ListsToPrint")), ExitFailed);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    expectNothingChanged();
}

TEST_F(FailureTest, ASelectionThatCannotBeEmptiedIsTold)
{
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + catalogue;
    ASSERT_FALSE(c.Open());
    ASSERT_FALSE(c.Execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON [Lists To Print] "
                                          "BEGIN SELECT RAISE(ABORT, 'kept by a trigger'); END")));
    c.Close();
    dialogs.type(QStringLiteral("Rock")).answer(platform::vbOK);
    EXPECT_EQ(run(QStringLiteral("ListsToPrint")), ExitFailed);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains(QLatin1String("could not be emptied")));
    EXPECT_TRUE(dialogs.messages()[0].contains(QLatin1String("kept by a trigger")));
    EXPECT_NE(bytes(QStringLiteral("Rock.txt")), "earlier Rock.txt"); // the lists themselves are in place
    EXPECT_EQ(selectionCount(), 8);
}

TEST(ListWorkbookLimit, AListLongerThanASheetIsRefusedBeforeAnyRow)
{
    RecordingView view;
    ListWorkbook book;
    EXPECT_FALSE(book.Build(1048574, QStringLiteral("/nonexistent/never.xlsx"), view));
    EXPECT_TRUE(book.error().contains(QLatin1String("1048574"))) << book.error().toStdString();
    EXPECT_TRUE(book.error().contains(QLatin1String("sheet"))) << book.error().toStdString();
}

class BriefcaseTest : public ListwrightTest {
protected:
    void setBriefcase(const QString &folder)
    {
        using platform::registry::Hive;
        platform::registry::setValue(Hive::CurrentUser, QStringLiteral("Software\\Microsoft\\Windows CE Services"),
                                     QStringLiteral("Last Device"), QStringLiteral("Pocket"));
        platform::registry::setValue(
            Hive::CurrentUser,
            QStringLiteral("Software\\Microsoft\\Windows CE Services\\Partners\\Pocket\\Services\\Synchronization"),
            QStringLiteral("Briefcase Path"), folder);
    }
};

TEST_F(BriefcaseTest, TheListsAreCopiedWhenAFolderIsSet)
{
    addCatalogueRows(eightRows());
    setFormats(false, false, true);
    const QString briefcase = home.path() + QStringLiteral("/briefcase");
    QDir().mkpath(briefcase);
    setBriefcase(briefcase);
    home.write(QStringLiteral("briefcase/Listwright.txt"), "older copy");

    EXPECT_EQ(run(QStringLiteral("/a")), ExitDone);
    const QStringList copied = QDir(briefcase).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(copied, (QStringList{QStringLiteral("Listwright.docx"), QStringLiteral("Listwright.txt"),
                                   QStringLiteral("Listwright.xlsx")}));
    for (const QString &name : copied) {
        QFile f(briefcase + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes(name)) << name.toStdString();
    }
}

TEST_F(BriefcaseTest, NoDeviceCopiesNothingAndSaysNothing)
{
    addCatalogueRows(eightRows());
    setFormats(false, false, true);
    EXPECT_EQ(run(QStringLiteral("/unknown")), ExitDone);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(listFiles(), QStringList{QStringLiteral("Listwright.txt")});
}

// Every entry of a folder, hidden ones included, sorted.
QStringList folderEntries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A copy into the briefcase that fails, after an earlier copy of the run was
// made, leaves the briefcase's earlier lists byte for byte and no temporary
// file: the copies are put in place together, or none is.
TEST_F(BriefcaseTest, ACopyThatFailsLeavesTheEarlierCopiesAsTheyWere)
{
    enum class Fault { FolderAtTheDocumentsName, WorkbookCopyCannotBeMade };
    struct Case {
        const char *name;
        Fault fault;
        const char *named; // what the message names
    };
    const Case cases[] = {
        // The text list and the workbook take their places; the document
        // cannot (a folder holds its name), so both are put back.
        {"a folder holds the document's name", Fault::FolderAtTheDocumentsName, "Rock.docx"},
        // The text list's copy is made; the workbook's cannot be (its
        // temporary name is one character too long for the system), so the
        // copy made is removed.
        {"the workbook's copy cannot be made", Fault::WorkbookCopyCannotBeMade, "Rock.xlsx"},
    };
    addSelectionRows(eightRows());
    setFormats(true, true, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString briefcase = home.path() + QStringLiteral("/briefcase-") + QString::number(int(c.fault));
        if (c.fault == Fault::WorkbookCopyCannotBeMade) {
            // The longest path the system takes is 4095 bytes: the text
            // list's temporary name (its writer's id, 16 hex digits) beside
            // it fits, the workbook's, one character longer, does not.
            const int folderLength =
                4095
                - int(QStringLiteral("/.Rock.txt.new-%1-0123456789abcdef").arg(QCoreApplication::applicationPid()).size());
            while (briefcase.size() < folderLength) {
                // Folders of up to 200 characters, none empty (a "//" would be read as one "/").
                const qsizetype left = folderLength - briefcase.size() - 1;
                const qsizetype folder = std::min<qsizetype>(200, left) - (left - 200 == 1 ? 1 : 0);
                briefcase += u'/' + QString(folder, u'd');
            }
            ASSERT_EQ(briefcase.size(), folderLength);
        }
        ASSERT_TRUE(QDir().mkpath(briefcase));
        setBriefcase(briefcase);
        for (const char *name : {"Rock.txt", "Rock.xlsx", "Rock.docx"}) {
            QFile earlier(briefcase + u'/' + QLatin1String(name));
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write(QByteArray("older copy of ") + name);
        }
        if (c.fault == Fault::FolderAtTheDocumentsName) {
            ASSERT_TRUE(QFile::remove(briefcase + QStringLiteral("/Rock.docx")));
            ASSERT_TRUE(QDir().mkpath(briefcase + QStringLiteral("/Rock.docx/inside")));
        }
        const QStringList before = folderEntries(briefcase);

        testing_support::ScriptedDialogs answers;
        answers.type(QStringLiteral("Rock")).answer(platform::vbOK);
        EXPECT_EQ(run(QStringLiteral("ListsToPrint")), ExitFailed);
        ASSERT_EQ(answers.messages().size(), 1);
        const QString message = answers.messages()[0];
        EXPECT_TRUE(message.startsWith(QLatin1String("The lists could not be copied to the synchronization folder")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.named))) << message.toStdString();
        EXPECT_FALSE(message.section(QStringLiteral(":\n"), -1).trimmed().isEmpty()) << "no reason given";

        EXPECT_EQ(folderEntries(briefcase), before) << "a temporary file or a second name was left";
        for (const char *name : {"Rock.txt", "Rock.xlsx", "Rock.docx"}) {
            QFile copy(briefcase + u'/' + QLatin1String(name));
            if (QFileInfo(copy).isDir())
                continue;
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(copy.readAll(), QByteArray("older copy of ") + name) << name;
        }
        if (c.fault == Fault::FolderAtTheDocumentsName)
            EXPECT_EQ(folderEntries(briefcase + QStringLiteral("/Rock.docx")), QStringList{QStringLiteral("inside")});
        // The lists themselves are in place; the selection stays for the next run.
        EXPECT_FALSE(bytes(QStringLiteral("Rock.txt")).isEmpty());
        EXPECT_EQ(selectionCount(), 8);
    }
}

// A disk that fills up while a list is written takes only part of a write,
// which carries no reason of its own: the run still tells the system's, after
// "The disk is full.", whether the program folder or the synchronization
// folder filled up. The lists go through the run's own files, on a small file
// system that has a few kilobytes left, less than the list needs.
TEST_F(BriefcaseTest, ADiskThatFillsUpOnTheWayIsToldAsFull)
{
    constexpr qint64 kLeft = 16 * 1024;
    std::vector<Row> rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back({QStringLiteral("Artist %1").arg(i / 10), QStringLiteral("A title of song number %1").arg(i)});
    addCatalogueRows(rows);
    setFormats(false, false, true);
    enum class Full { ProgramFolder, Briefcase };
    for (const Full full : {Full::ProgramFolder, Full::Briefcase}) {
        SCOPED_TRACE(full == Full::ProgramFolder ? "the program folder fills up" : "the briefcase fills up");
        const QString small = home.path() + (full == Full::ProgramFolder ? QStringLiteral("/small-app")
                                                                          : QStringLiteral("/small-briefcase"));
        ASSERT_TRUE(QDir().mkpath(small));
        testing_support::SmallFileSystem disk(small, 1024 * 1024);
        if (!disk.mounted())
            GTEST_SKIP() << "no small file system can be mounted here: " << disk.why().toStdString();
        testing_support::EnvScope env;
        QString expected;
        if (full == Full::ProgramFolder) {
            // The program folder on the small disk finds the catalogue where it is through its ini file.
            env.set("TUNEKIT_HOME", small);
            ASSERT_TRUE(QFile::copy(testing_support::shippedFile(QStringLiteral("ListwrightLogo.png")),
                                    small + QStringLiteral("/ListwrightLogo.png")));
            home.write(QStringLiteral("small-app/Listwright.ini"),
                       "[Sistema]\r\nConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source="
                           + QFile::encodeName(catalogue) + "\r\n");
            setBriefcase(QString());
            expected = QStringLiteral("The disk is full.\n\nThe text list %1/Listwright.txt could not be written:\n"
                                      "No space left on device")
                           .arg(small);
        } else {
            setBriefcase(small);
            expected = QStringLiteral("The disk is full.\n\nThe lists could not be copied to the synchronization "
                                      "folder %1:\n%1/Listwright.txt: No space left on device")
                           .arg(small);
        }
        const QStringList before = folderEntries(small);
        ASSERT_TRUE(disk.fill(kLeft));

        testing_support::ScriptedDialogs answers;
        answers.answer(platform::vbOK);
        EXPECT_EQ(run(QStringLiteral("/x")), ExitFailed);
        ASSERT_EQ(answers.messages().size(), 1);
        EXPECT_EQ(answers.messages()[0], expected);
        QStringList after = folderEntries(small);
        after.removeAll(QStringLiteral("filler"));
        EXPECT_EQ(after, before) << "a list or a temporary file was left";
    }
}

// A copy that fails is told; the selection stays for the next run.
TEST_F(BriefcaseTest, AFolderThatIsNotThereIsTold)
{
    addSelectionRows(eightRows());
    setFormats(false, false, true);
    setBriefcase(home.path() + QStringLiteral("/no such folder"));
    dialogs.type(QStringLiteral("Rock")).answer(platform::vbOK);
    EXPECT_EQ(run(QStringLiteral("ListsToPrint")), ExitFailed);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains(QLatin1String("synchronization folder"))) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(selectionCount(), 8);
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/no such folder")));
}

} // namespace
