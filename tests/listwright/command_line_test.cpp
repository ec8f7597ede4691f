/*
 * Runs a listing once per command line and checks what it leaves behind: which files were written,
 * which table the rows came from, which prompts appeared and whether the selection was emptied.
 * One parameterised body serves the whole table of commands. The catalogue and the selection hold
 * one row each, under different artists, so the first line of the text list gives away its source.
 * Replies to dialogs are queued before the run that uses them. A separate test covers runs that
 * end before the catalogue is opened.
 */
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "listwright/frm_formats.h"
#include "listwright/listing_run.h"
#include "listwright_fixture.h"
#include "platform/ado/connection.h"
#include "support/printers.h"

namespace {

// The table the rows must come from; None goes with a command that writes no text list, whose
// first line then reads as empty.
enum class Source { None, Catalogue, Selection };

// One row of the table. `nameAsked` also decides which text list is read back: Rock.txt when a
// name is typed, Listwright.txt otherwise.
struct CommandCase {
    const char *name;
    QString commandLine;
    bool dialogShown;
    bool nameAsked;
    Source source;
    QStringList files;
    bool selectionEmptied;
};

class CommandLineTest : public ListwrightTest, public ::testing::WithParamInterface<CommandCase> {};

// The saved choice is the document only; the dialog, when shown, is answered
// with the workbook only, so each path shows in the files it writes.
TEST_P(CommandLineTest, ReadsWritesAndEmptiesAsTheCommandSays)
{
    const CommandCase &c = GetParam();
    addCatalogueRows({{QStringLiteral("Catalogue Artist"), QStringLiteral("Song")}});
    addSelectionRows({{QStringLiteral("Selected Artist"), QStringLiteral("Chosen")}});
    setFormats(true, false);
    if (c.dialogShown)
        dialogs.modal([](QDialog &dialog) {
            // The cast is unchecked, so this reply fits only while the first modal dialog of the
            // run is the format dialog.
            auto &formats = static_cast<frmFormats &>(dialog);
            // Turns the saved choice round: with Chk[1] off and Chk[2] on, the "Empty" case gets
            // the xlsx, where "/auto" gets the saved docx.
            formats.Chk[1]->setChecked(false);
            formats.Chk[2]->setChecked(true);
            formats.cmdDone->click();
            return dialog.result();
        });
    if (c.nameAsked)
        dialogs.type(QStringLiteral("Rock"));

    EXPECT_EQ(run(c.commandLine), ExitDone);

    QStringList files = listFiles();
    // Both lists are sorted because the cases name their files in no fixed order.
    files.sort();
    QStringList expected = c.files;
    expected.sort();
    EXPECT_EQ(files, expected);
    const QString textList = c.nameAsked ? QStringLiteral("Rock.txt") : QStringLiteral("Listwright.txt");
    const QByteArray firstLine = bytes(textList).split('\r').value(0);
    switch (c.source) {
    case Source::None: EXPECT_EQ(firstLine, QByteArray()); break;
    case Source::Catalogue: EXPECT_EQ(firstLine, "Catalogue Artist"); break;
    case Source::Selection: EXPECT_EQ(firstLine, "Selected Artist"); break;
    }
    EXPECT_EQ(selectionCount(), c.selectionEmptied ? 0 : 1);
    int modal = 0, inputs = 0;
    for (const auto &p : dialogs.prompts()) {
        modal += p.kind == testing_support::Prompt::Modal;
        inputs += p.kind == testing_support::Prompt::Input;
    }
    EXPECT_EQ(modal, c.dialogShown ? 1 : 0);
    EXPECT_EQ(inputs, c.nameAsked ? 1 : 0);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

const QString txt = QStringLiteral("Listwright.txt"), xlsx = QStringLiteral("Listwright.xlsx"),
              docx = QStringLiteral("Listwright.docx");

// The last two cases show that a command must match exactly: "listsToPrint" and "/auto " with its
// blank ask nothing, read the catalogue and write the text list alone, although the document is
// switched on in the saved choice.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLineTest,
    ::testing::Values(
        CommandCase{"Empty", {}, true, false, Source::Catalogue, {txt, xlsx}, false},
        CommandCase{"Auto", QStringLiteral("/auto"), false, false, Source::Catalogue, {txt, docx}, false},
        CommandCase{"ListsToPrint", QStringLiteral("ListsToPrint"), false, true, Source::Selection,
                    {QStringLiteral("Rock.txt"), QStringLiteral("Rock.docx")}, true},
        CommandCase{"All", QStringLiteral("/a"), false, false, Source::Catalogue, {txt, xlsx, docx}, false},
        CommandCase{"Excel", QStringLiteral("/e"), false, false, Source::Catalogue, {txt, xlsx}, false},
        CommandCase{"Word", QStringLiteral("/w"), false, false, Source::Catalogue, {txt, docx}, false},
        CommandCase{"End", QStringLiteral("End"), false, false, Source::None, {}, false},
        CommandCase{"OtherCase", QStringLiteral("listsToPrint"), false, false, Source::Catalogue, {txt}, false},
        CommandCase{"TrailingBlank", QStringLiteral("/auto "), false, false, Source::Catalogue, {txt}, false}),
    [](const ::testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

class EndBeforeReadingTest : public ListwrightTest {};

// Closing the format dialog, or cancelling the name, ends the run before the
// catalogue is opened: a damaged catalogue is not even noticed, and nothing
// is written.
TEST_F(EndBeforeReadingTest, NothingIsReadOrWritten)
{
    ado::closeIdleDatabases();
    // With these same bytes a run that does open the catalogue fails and asks a question, so
    // ExitDone without a message proves it was left unopened.
    write(QStringLiteral("MP3s.mdb"), QByteArray(4096, '\x5A'));
    dialogs.modal([](QDialog &dialog) {
        dialog.close();
        return dialog.result();
    });
    EXPECT_EQ(run(QString()), ExitDone);
    dialogs.cancelInput();
    EXPECT_EQ(run(QStringLiteral("ListsToPrint")), ExitDone);
    EXPECT_EQ(run(QStringLiteral("End")), ExitDone);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(listFiles(), QStringList());
    // Without this check, a run that never showed the dialog or asked for the name would pass as
    // well.
    EXPECT_TRUE(dialogs.scriptUsedUp());
}

} // namespace
