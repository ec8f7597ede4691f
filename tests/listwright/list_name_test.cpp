/*
 * Runs a selection listing once for each scripted set of answers to the file name prompt. An
 * accepted answer names the files and the selection is emptied; a refused one brings a message and
 * a new prompt; Cancel ends the run with no files and the selection kept.
 */
#include <gtest/gtest.h>

#include "listwright/listing_run.h"
#include "listwright_fixture.h"
#include "support/printers.h"

namespace {

struct NameCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    // Given in the order of the prompts; each refused answer needs another one after it.
    std::vector<std::optional<QString>> answers; // nullopt: Cancel
    QString listName;                            // empty: the run ended before anything
    int refusals;
};

class ListNameTest : public ListwrightTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ListNameTest, TheAnswerNamesTheFiles)
{
    const NameCase &c = GetParam();
    addSelectionRows({{QStringLiteral("Selected Artist"), QStringLiteral("Chosen")}});
    // Word without Excel, so an accepted name gives exactly a .docx and a .txt.
    setFormats(true, false);
    for (const auto &answer : c.answers) {
        if (answer)
            dialogs.type(*answer);
        else
            dialogs.cancelInput();
    }
    // Refusals show messages that have no scripted answer; they are counted below instead.
    dialogs.allowUnscriptedMessages();

    EXPECT_EQ(run(QStringLiteral("ListsToPrint")), ExitDone);

    QStringList expected;
    if (!c.listName.isEmpty())
        expected << c.listName + QStringLiteral(".docx") << c.listName + QStringLiteral(".txt");
    QStringList files = listFiles();
    files.sort();
    EXPECT_EQ(files, expected);
    // The one selected row is still there after Cancel and gone after a finished list.
    EXPECT_EQ(selectionCount(), c.listName.isEmpty() ? 1 : 0);
    EXPECT_EQ(dialogs.messages().size(), c.refusals);
    // Prompts repeated after a refusal are checked too: they offer the same default, not the
    // refused text.
    for (const auto &p : dialogs.prompts())
        if (p.kind == testing_support::Prompt::Input) {
            EXPECT_EQ(p.text, QStringLiteral("FileName:"));
            EXPECT_EQ(p.title, QStringLiteral("Listwright"));
            EXPECT_EQ(p.defaultText, QStringLiteral("Listwright"));
        }
    // An answer left over would mean that the run asked fewer times than the case expects.
    EXPECT_TRUE(dialogs.scriptUsedUp());
}

// Only the last extension is cut, so "a.b.c" gives "a.b". An answer with nothing before its
// extension, such as ".txt", falls back to "Listwright", but names made of dots alone are refused:
// ".", ".." and "..." make three refusals before "d".
INSTANTIATE_TEST_SUITE_P(
    Answers, ListNameTest,
    ::testing::Values(
        NameCase{"Extension", {QStringLiteral("Rock.doc")}, QStringLiteral("Rock"), 0},
        NameCase{"Dots", {QStringLiteral("a.b.c")}, QStringLiteral("a.b"), 0},
        NameCase{"Empty", {QString()}, QStringLiteral("Listwright"), 0},
        NameCase{"OnlyAnExtension", {QStringLiteral(".txt")}, QStringLiteral("Listwright"), 0},
        NameCase{"ParentFolder", {QStringLiteral("../x"), QStringLiteral("x")}, QStringLiteral("x"), 1},
        NameCase{"Slash", {QStringLiteral("a/b"), QStringLiteral("b")}, QStringLiteral("b"), 1},
        NameCase{"Nul", {QStringLiteral("a") + QChar(u'\0') + u'b', QStringLiteral("c")}, QStringLiteral("c"), 1},
        NameCase{"DotAndDotDot", {QStringLiteral("."), QStringLiteral(".."), QStringLiteral("..."), QStringLiteral("d")},
                 QStringLiteral("d"), 3},
        NameCase{"Cancel", {std::nullopt}, QString(), 0},
        NameCase{"CancelAfterARefusal", {QStringLiteral("/"), std::nullopt}, QString(), 1}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

} // namespace
