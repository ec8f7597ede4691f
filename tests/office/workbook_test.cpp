/*
 * Writes small sheets through office::Workbook and reads the package back to check cell texts,
 * formats, merges, column widths and the filter. Rows and columns are counted from zero in the
 * calls and appear in the usual A1 form in the file. Cells have to be written from the top row
 * down. A failed write is kept by the workbook and comes out at close(), which then leaves no
 * file.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/office/workbook.h"
#include "support/ooxml/office_readback.h"
#include "support/printers.h"

using testing_support::OoxmlPackage;
using testing_support::WorkbookReadBack;

namespace {

// Cells and columns given kText read back with the number format "@", which marks them as text.
const office::CellFormat kText{{QStringLiteral("Comic Sans MS"), 7, false, false, {}}, office::Align::Left, true};
const office::CellFormat kHeading{{QStringLiteral("Arial"), 14, false, true, 0x0000FF}, office::Align::Center, false};

// The arguments are row, then column. Column names have no zero digit: 25 is Z and 26 is AA. The
// last, 16383, is XFD, since 24*676 + 6*26 + 4 = 16384 counted from one.
TEST(Workbook, CellNamesCountLettersFromA)
{
    EXPECT_EQ(office::Workbook::cellName(0, 0), QStringLiteral("A1"));
    EXPECT_EQ(office::Workbook::cellName(6, 1), QStringLiteral("B7"));
    EXPECT_EQ(office::Workbook::cellName(0, 25), QStringLiteral("Z1"));
    EXPECT_EQ(office::Workbook::cellName(0, 26), QStringLiteral("AA1"));
    EXPECT_EQ(office::Workbook::cellName(1048575, 16383), QStringLiteral("XFD1048576"));
}

// Texts a spreadsheet would take for something else if they were not stored
// as text, and texts XML cannot carry as they are.
TEST(Workbook, EveryCellIsTheTextItWasGiven)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    // Ten characters over the limit: the cell must keep the first kMaxTextLength of them, and the
    // write must not fail.
    const QString longText(office::Workbook::kMaxTextLength + 10, u'x');
    const QStringList texts = {QStringLiteral("=1+1"), QStringLiteral("+x"),  QStringLiteral("-5"),
                               QStringLiteral("@a"),   QStringLiteral("1999"), QStringLiteral("&<>"),
                               QStringLiteral("a\x01" "b"), QString::fromUtf8("Ángel"), longText};
    {
        office::Workbook book(path);
        const auto text = book.addFormat(kText);
        book.setColumns(0, 0, 10.29, text);
        book.setColumns(1, 1, 20, text);
        book.mergeRange(0, 0, 0, 2, QStringLiteral("Heading"), book.addFormat(kHeading));
        // Texts go to rows 3 to 11, cells A4 to A12. The empty cell B4 is written right after A4,
        // because going back to row 3 once row 4 is written would be an error.
        for (int i = 0; i < texts.size(); ++i) {
            book.writeText(3 + i, 0, texts[i], text);
            if (i == 0)
                book.writeText(3, 1, QString(), text);
        }
        // The last row is 3 + 9 - 1 = 11 from zero, hence A3:B12 below: the header row 2 and the
        // nine texts.
        book.autofilter(2, 0, 3 + int(texts.size()) - 1, 1);
        book.setActiveCell(0, 0);
        ASSERT_TRUE(book.close()) << book.error().toStdString();
    }
    const OoxmlPackage package(path);
    ASSERT_TRUE(package.isValid()) << package.error().toStdString();
    EXPECT_EQ(package.problems(), QStringList());
    const WorkbookReadBack sheet(package);
    ASSERT_EQ(sheet.error, QString());
    for (int i = 0; i < texts.size(); ++i) {
        const auto cell = sheet.cell(QStringLiteral("A%1").arg(4 + i));
        EXPECT_TRUE(cell.isText()) << i << ": " << cell.type.toStdString();
        // The control character in "a\x01b" must come back as well, where a Document drops it.
        // Only the last, overlong text is shortened.
        EXPECT_EQ(cell.text, i == texts.size() - 1 ? longText.left(office::Workbook::kMaxTextLength) : texts[i]) << i;
        EXPECT_EQ(cell.numberFormat, QStringLiteral("@"));
    }
    const auto blank = sheet.cell(QStringLiteral("B4"));
    // Writing an empty text still leaves a cell, which keeps its format but has no type and no
    // value.
    EXPECT_TRUE(blank.exists);
    EXPECT_EQ(blank.type, QString());
    EXPECT_EQ(blank.text, QString());

    const auto heading = sheet.cell(QStringLiteral("A1"));
    EXPECT_EQ(heading.text, QStringLiteral("Heading"));
    EXPECT_EQ(heading.font.name, QStringLiteral("Arial"));
    EXPECT_EQ(heading.font.size, 14);
    EXPECT_FALSE(heading.font.bold);
    EXPECT_TRUE(heading.font.underline);
    EXPECT_EQ(heading.font.rgb, QStringLiteral("0000FF"));
    EXPECT_EQ(heading.horizontal, QStringLiteral("center"));
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A1:C1")});
    ASSERT_EQ(sheet.columns.size(), 2u);
    EXPECT_NEAR(sheet.columns[0].width, 10.29 + 0.71, 0.01); // the file adds the cell padding
    EXPECT_NEAR(sheet.columns[1].width, 20 + 0.71, 0.01);
    EXPECT_EQ(sheet.columns[1].numberFormat, QStringLiteral("@"));
    EXPECT_EQ(sheet.autoFilter, QStringLiteral("A3:B12"));
    EXPECT_FALSE(sheet.filterHasCriteria);
    EXPECT_EQ(sheet.activeCell, QStringLiteral("A1"));
}

TEST(Workbook, TheFirstFailureIsNamedAndNothingIsWritten)
{
    QTemporaryDir dir;
    struct Case {
        const char *what;
        QString path;
        std::vector<int> rows;
        QString reasonHolds;
    };
    // Rows count from zero, so kMaxRows is the first row past the end and is reported as 1048577.
    // In the second case row 3 comes after row 5 and is reported as A4. The valid rows that follow
    // a bad one must neither clear nor replace the first error.
    const Case cases[] = {
        {"a row past the sheet's last", dir.filePath(QStringLiteral("long.xlsx")), {1, office::Workbook::kMaxRows, 2},
         QStringLiteral("row 1048577")},
        {"a row above one already written", dir.filePath(QStringLiteral("back.xlsx")), {1, 5, 3, 7},
         QStringLiteral("cell A4")},
        {"a folder that is not there", dir.filePath(QStringLiteral("missing/list.xlsx")), {1, 2},
         QStringLiteral("missing/list.xlsx")},
    };
    for (const Case &c : cases) {
        office::Workbook book(c.path);
        const auto text = book.addFormat(kText);
        // The results of the writes are not looked at: the failure has to be kept until close().
        for (int row : c.rows)
            book.writeText(row, 0, QStringLiteral("x"), text);
        EXPECT_FALSE(book.close()) << c.what;
        EXPECT_TRUE(book.error().contains(c.reasonHolds)) << c.what << ": " << book.error().toStdString();
        EXPECT_FALSE(QFile::exists(c.path)) << c.what;
    }
}

} // namespace
