/*
 * Runs Listwright over rows placed in the catalogue, then opens the workbook, the document and the
 * text list it wrote and compares them with expected values spelt out here. OfficeOutputTest makes
 * its run in SetUp, so its tests start from finished files and from what the recording view kept.
 * SpellingsTest adds its own rows and starts the run inside the test. The files are read through
 * OoxmlPackage, with WorkbookReadBack and DocumentReadBack on top of it for cells and paragraphs.
 * Paragraphs are found by position: 0 to 5 are the head, 6 the index, 7 a blank, and the body
 * starts at 8.
 */
#include <QBuffer>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include "listwright/frm_list.h"
#include "listwright/listing_run.h"
#include "listwright_fixture.h"
#include "support/ooxml/office_readback.h"
#include "support/printers.h"

using testing_support::DocumentReadBack;
using testing_support::OoxmlPackage;
using testing_support::ParagraphLook;
using testing_support::WorkbookReadBack;

namespace {

// GoogleTest builds a new fixture object for each test, so each one has a run of its own and none
// depends on what another left behind.
class OfficeOutputTest : public ListwrightTest {
protected:
    void SetUp() override
    {
        // The rows must be in the catalogue before the run, which lists what it finds there.
        addCatalogueRows(eightRows());
        // A fatal failure in SetUp keeps the test body from running, so a failed run is reported
        // here and not as a row of misleading file mismatches.
        ASSERT_EQ(run(QStringLiteral("/a")), ExitDone);
    }
};

TEST_F(OfficeOutputTest, BothPackagesAreWhole)
{
    for (const QString &name : {QStringLiteral("Listwright.xlsx"), QStringLiteral("Listwright.docx")}) {
        const OoxmlPackage package(app(name));
        // An unreadable package ends the test at once, since a list of its problems would mean
        // nothing.
        ASSERT_TRUE(package.isValid()) << package.error().toStdString();
        EXPECT_EQ(package.problems(), QStringList()) << name.toStdString();
    }
}

TEST_F(OfficeOutputTest, TheWorkbookListsEveryRowAsText)
{
    // The package is a temporary that ends with this statement, so the read-back has to take what
    // it needs while it is being constructed.
    const WorkbookReadBack sheet{OoxmlPackage(app(QStringLiteral("Listwright.xlsx")))};
    ASSERT_EQ(sheet.error, QString());
    EXPECT_EQ(sheet.sheetNames.size(), 1);

    const auto title = sheet.cell(QStringLiteral("A1"));
    EXPECT_EQ(title.text, QStringLiteral("Listwright"));
    EXPECT_EQ(title.font.name, QStringLiteral("Comic Sans MS"));
    EXPECT_EQ(title.font.size, 11);
    EXPECT_TRUE(title.font.bold);
    EXPECT_EQ(title.font.rgb, QStringLiteral("FF0000"));
    EXPECT_EQ(title.horizontal, QStringLiteral("center"));
    // The whole list is compared, so a merge anywhere but over the title fails too.
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A1:B1")});

    for (const auto &[ref, text] : {std::pair{QStringLiteral("A3"), QStringLiteral("Author")},
                                    std::pair{QStringLiteral("B3"), QStringLiteral("Title")}}) {
        const auto header = sheet.cell(ref);
        EXPECT_EQ(header.text, text);
        EXPECT_EQ(header.font.size, 8);
        EXPECT_TRUE(header.font.bold);
        EXPECT_EQ(header.horizontal, QStringLiteral("center"));
    }

    // Expected cells in sheet order, artist then title. The workbook repeats the artist on every
    // row and keeps each row's spelling, so "abba" and "ABBA" both appear, where the document puts
    // them under one heading. The last title is split into two literals because a hex escape takes
    // every hex digit that follows: in one piece, \x01 would swallow the "c" of "char".
    const std::pair<QString, QString> rows[] = {
        {QString(), QStringLiteral("(Intro)")},
        {QStringLiteral("Padded"), QStringLiteral("Padded title")},
        {QStringLiteral("abba"), QString()},
        {QStringLiteral("ABBA"), QStringLiteral("Waterloo")},
        {QString::fromUtf8("Ángel"), QStringLiteral("1999")},
        {QStringLiteral("Avalanche"), QStringLiteral("=1+1")},
        {QStringLiteral("Zed & <Co>"), QStringLiteral("&<>")},
        {QStringLiteral("Zed & <Co>"), QStringLiteral("ctrl\x01" "char")},
    };
    for (int i = 0; i < 8; ++i) {
        // The title is in row 1 and the headers in row 3, so the data fills rows 4 to 11.
        const int row = 4 + i;
        for (int column = 0; column < 2; ++column) {
            // Builds the cell's reference from its column and row: i = 3 and column = 1 give "B7",
            // which must hold "Waterloo".
            const QString ref = QStringLiteral("%1%2").arg(QChar(u'A' + column)).arg(row);
            const QString &text = column == 0 ? rows[i].first : rows[i].second;
            const auto cell = sheet.cell(ref);
            EXPECT_EQ(cell.text, text) << ref.toStdString();
            // An empty value must leave a cell without a type, and anything else must be stored as
            // text. That is what keeps "=1+1" from becoming a formula and "1999" from becoming a
            // number.
            EXPECT_TRUE(text.isEmpty() ? cell.type.isEmpty() : cell.isText()) << ref.toStdString();
            EXPECT_EQ(cell.font.name, QStringLiteral("Comic Sans MS")) << ref.toStdString();
            EXPECT_EQ(cell.font.size, 7) << ref.toStdString();
            EXPECT_FALSE(cell.font.bold) << ref.toStdString();
            EXPECT_EQ(cell.horizontal, QStringLiteral("left")) << ref.toStdString();
            // "@" is the spreadsheet format code for text, so a cell edited later by hand is still
            // taken as text.
            EXPECT_EQ(cell.numberFormat, QStringLiteral("@")) << ref.toStdString();
        }
    }
    EXPECT_EQ(sheet.lastRow, 11);
    // Fatal, because the next lines index both columns.
    ASSERT_EQ(sheet.columns.size(), 2u);
    // With the 0.71 added back, the stored widths are expected to be 11.00 and 20.71, give or take
    // 0.01.
    EXPECT_NEAR(sheet.columns[0].width - 0.71, 10.29, 0.01);
    EXPECT_NEAR(sheet.columns[1].width - 0.71, 20, 0.01);
    for (const auto &column : sheet.columns) {
        EXPECT_EQ(column.numberFormat, QStringLiteral("@"));
        EXPECT_EQ(column.font.name, QStringLiteral("Comic Sans MS"));
        EXPECT_EQ(column.font.size, 7);
    }
    // The filter spans the header row and all eight data rows; with no criteria set it hides none
    // of them.
    EXPECT_EQ(sheet.autoFilter, QStringLiteral("A3:B11"));
    EXPECT_FALSE(sheet.filterHasCriteria);
    EXPECT_EQ(sheet.activeCell, QStringLiteral("A1"));
}

struct Look {
    QString text;
    QString align;
    double size;
    bool bold;
    bool underline;
    QString rgb;
};

TEST_F(OfficeOutputTest, TheDocumentHasItsHeadIndexAndBody)
{
    const OoxmlPackage package(app(QStringLiteral("Listwright.docx")));
    const DocumentReadBack doc(package);
    ASSERT_EQ(doc.error, QString());
    EXPECT_EQ(doc.defaults.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(doc.defaults.size, 10);
    const auto &p = doc.paragraphs;
    // Guards the fixed positions 0 to 7 used below; the exact count is checked once the body is
    // known.
    ASSERT_GE(p.size(), 8u);

    // The head: title, an empty line like it, a small empty line, the logo,
    // the subtitle and an empty line.
    EXPECT_EQ(p[0].text(), QStringLiteral("Listwright"));
    EXPECT_EQ(p[0].align, QStringLiteral("center"));
    EXPECT_EQ(p[0].runs[0].font.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(p[0].runs[0].font.size, 11);
    EXPECT_EQ(p[0].runs[0].font.rgb, QStringLiteral("000080"));
    EXPECT_TRUE(p[0].runs[0].font.underline);
    // An empty paragraph has no run to carry a font, so its look is read from the paragraph mark
    // instead.
    EXPECT_TRUE(p[1].runs.empty());
    EXPECT_EQ(p[1].align, QStringLiteral("center"));
    EXPECT_EQ(p[1].mark.rgb, QStringLiteral("000080"));
    EXPECT_TRUE(p[1].mark.underline);
    EXPECT_TRUE(p[2].runs.empty());
    EXPECT_EQ(p[2].mark.size, 7);
    ASSERT_EQ(p[3].runs.size(), 1u);
    // Drawing sizes are in EMU, 914400 to the inch, which makes 9525 per pixel at 96 dpi. The 216
    // by 42 pixel logo thus measures 2057400 by 400050.
    EXPECT_EQ(p[3].runs[0].pictureCx, 216 * 9525);
    EXPECT_EQ(p[3].runs[0].pictureCy, 42 * 9525);
    EXPECT_EQ(p[3].align, QString());
    EXPECT_EQ(p[4].text(), QStringLiteral("List"));
    EXPECT_EQ(p[4].runs[0].font.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(p[4].runs[0].font.size, 11);
    EXPECT_TRUE(p[4].runs[0].font.bold);
    EXPECT_TRUE(p[4].runs[0].font.underline);
    EXPECT_EQ(p[4].runs[0].font.rgb, QStringLiteral("000000"));
    EXPECT_TRUE(p[5].runs.empty());

    // The logo is the program's own picture.
    QString target;
    // The picture's run holds only a relationship id; the document's relationships turn that id
    // into the name of the part with the image bytes.
    for (const auto &r : package.relationships(QStringLiteral("word/document.xml")))
        if (r.id == p[3].runs[0].pictureId)
            target = r.target;
    const QImage stored = QImage::fromData(package.part(target));
    EXPECT_EQ(stored.size(), QSize(216, 42));
    // QImage equality also looks at the pixel format, so both sides are brought to the same one
    // before their pixels are compared.
    EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32), view.logo().convertToFormat(QImage::Format_RGB32));

    // The index: a blank and a link per letter; a letter that comes back
    // (the A after the accented A) gets a bookmark of its own.
    const QStringList letters = {QStringLiteral("P"), QStringLiteral("A"), QString::fromUtf8("Á"), QStringLiteral("A"),
                                 QStringLiteral("Z")};
    const QStringList anchors = {QStringLiteral("Letra_P"), QStringLiteral("Letra_A"), QString::fromUtf8("Letra_Á"),
                                 QStringLiteral("Letra_A_2"), QStringLiteral("Letra_Z")};
    const ParagraphLook &index = p[6];
    // Five letters give ten runs. Blanks sit at even positions and links at odd ones: for i = 2,
    // run 4 is the blank and run 5 is "Á", linked to "Letra_Á".
    ASSERT_EQ(index.runs.size(), size_t(2 * letters.size()));
    for (int i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(index.runs[size_t(2 * i)].text, QStringLiteral(" "));
        EXPECT_EQ(index.runs[size_t(2 * i)].linkAnchor, QString());
        const auto &link = index.runs[size_t(2 * i + 1)];
        EXPECT_EQ(link.text, letters[i]);
        EXPECT_EQ(link.linkAnchor, anchors[i]);
        EXPECT_TRUE(link.isLinkStyle);
        EXPECT_EQ(link.font.name, QStringLiteral("Tahoma"));
        EXPECT_EQ(link.font.size, 11);
    }
    EXPECT_TRUE(p[7].runs.empty());

    // The body: headings bold, titles indented, bookmarks where letters start.
    struct Body {
        QString text;
        bool heading;
        // Empty where the paragraph must carry no bookmark.
        QString bookmark;
    };
    // Five headings and eight titles. "(Intro)" has no artist and so stands without a heading or a
    // letter; the empty title still gets its indented line; the control character kept by the
    // workbook is gone here.
    const Body body[] = {
        {QStringLiteral("    (Intro)"), false, {}},
        {QStringLiteral("Padded"), true, QStringLiteral("Letra_P")},
        {QStringLiteral("    Padded title"), false, {}},
        {QStringLiteral("abba"), true, QStringLiteral("Letra_A")},
        {QStringLiteral("    "), false, {}},
        {QStringLiteral("    Waterloo"), false, {}},
        {QString::fromUtf8("Ángel"), true, QString::fromUtf8("Letra_Á")},
        {QStringLiteral("    1999"), false, {}},
        {QStringLiteral("Avalanche"), true, QStringLiteral("Letra_A_2")},
        {QStringLiteral("    =1+1"), false, {}},
        {QStringLiteral("Zed & <Co>"), true, QStringLiteral("Letra_Z")},
        {QStringLiteral("    &<>"), false, {}},
        {QStringLiteral("    ctrlchar"), false, {}},
    };
    // 8 + 13 = 21 paragraphs, so nothing may follow the last title. Fatal, because the loop
    // indexes up to that count.
    ASSERT_EQ(p.size(), 8u + std::size(body));
    for (size_t i = 0; i < std::size(body); ++i) {
        const ParagraphLook &para = p[8 + i];
        EXPECT_EQ(para.text(), body[i].text) << i;
        ASSERT_EQ(para.runs.size(), 1u) << i;
        EXPECT_EQ(para.runs[0].font.bold, body[i].heading) << i;
        EXPECT_EQ(para.runs[0].font.name, QStringLiteral("Tahoma")) << i;
        EXPECT_EQ(para.runs[0].font.size, 10) << i;
        EXPECT_FALSE(para.runs[0].font.underline) << i;
        EXPECT_EQ(para.bookmarks, body[i].bookmark.isEmpty() ? QStringList() : QStringList{body[i].bookmark}) << i;
        EXPECT_TRUE(para.bookmarkBeforeText);
    }

    // Every link lands on exactly one bookmark and every bookmark has its link.
    EXPECT_EQ(doc.bookmarkNames, anchors);
    // A set drops duplicates, so equal sizes mean that no name occurs twice, even if the expected
    // anchors were edited to repeat one.
    EXPECT_EQ(QSet<QString>(doc.bookmarkNames.begin(), doc.bookmarkNames.end()).size(), doc.bookmarkNames.size());
}

// Has no SetUp of its own, so the catalogue holds just the rows the test adds.
class SpellingsTest : public ListwrightTest {};

// Rows come sorted without regard to letter case, so one artist's rows mix
// their spellings: they make one heading, spelt as its first row spells it,
// in the text list and in the document, whose letters follow the headings.
// An accent is no letter case: "Ábba" is an artist of its own.
TEST_F(SpellingsTest, OneArtistInAnyLetterCaseIsOneHeading)
{
    // Added out of title order on purpose for the result: "Abba" with "Waterloo" goes in first,
    // but "Chiquitita" sorts first among the titles, so its spelling "ABBA" becomes the heading.
    // In the same way "Männer sind Schweine" gives "DIE ÄRZTE".
    addCatalogueRows({
        {QStringLiteral("Abba"), QStringLiteral("Waterloo")},
        {QStringLiteral("ABBA"), QStringLiteral("Chiquitita")},
        {QStringLiteral("abba"), QStringLiteral("Fernando")},
        {QStringLiteral("Abba"), QStringLiteral("SOS")},
        {QStringLiteral("ABBA"), QStringLiteral("Mamma Mia")},
        {QString::fromUtf8("Ábba"), QStringLiteral("Gold")},
        {QString::fromUtf8("die ärzte"), QStringLiteral("Schrei nach Liebe")},
        {QString::fromUtf8("DIE ÄRZTE"), QString::fromUtf8("Männer sind Schweine")},
        {QString::fromUtf8("Die Ärzte"), QString::fromUtf8("Zu spät")},
    });
    ASSERT_EQ(run(QStringLiteral("/a")), ExitDone);
    EXPECT_EQ(QString::fromUtf8(bytes(QStringLiteral("Listwright.txt"))),
              QString::fromUtf8("ABBA\r\n"
                                "    Chiquitita\r\n"
                                "    Fernando\r\n"
                                "    Mamma Mia\r\n"
                                "    SOS\r\n"
                                "    Waterloo\r\n"
                                "Ábba\r\n"
                                "    Gold\r\n"
                                "DIE ÄRZTE\r\n"
                                "    Männer sind Schweine\r\n"
                                "    Schrei nach Liebe\r\n"
                                "    Zu spät\r\n"));

    const DocumentReadBack doc{OoxmlPackage(app(QStringLiteral("Listwright.docx")))};
    ASSERT_EQ(doc.error, QString());
    QStringList headings, index;
    for (size_t i = 8; i < doc.paragraphs.size(); ++i) {
        const ParagraphLook &p = doc.paragraphs[i];
        // Bold tells headings from titles. Joining a heading with all its bookmarks, as in
        // "ABBA@Letra_A", makes a missing or extra bookmark show up in the comparison.
        if (!p.runs.empty() && p.runs[0].font.bold)
            headings << p.text() + u'@' + p.bookmarks.join(u',');
    }
    for (const auto &run : doc.paragraphs[6].runs)
        if (!run.linkAnchor.isEmpty())
            index << run.text + u'>' + run.linkAnchor;
    EXPECT_EQ(headings, QStringList({QStringLiteral("ABBA@Letra_A"), QString::fromUtf8("Ábba@Letra_Á"),
                                     QString::fromUtf8("DIE ÄRZTE@Letra_D")}));
    EXPECT_EQ(index, QStringList({QStringLiteral("A>Letra_A"), QString::fromUtf8("Á>Letra_Á"),
                                  QStringLiteral("D>Letra_D")}));
    EXPECT_EQ(doc.bookmarkNames,
              QStringList({QStringLiteral("Letra_A"), QString::fromUtf8("Letra_Á"), QStringLiteral("Letra_D")}));
}

TEST_F(OfficeOutputTest, TheRunShowsEachStep)
{
    // Only the presence of these texts is checked, so other steps may come between them and their
    // order is free. The captions below are compared as a whole list, order and number included.
    for (const QString &step :
         {QStringLiteral("Loading Excel in memory"), QStringLiteral("Setting the fields' name"),
          QStringLiteral("Setting the columns' format"), QStringLiteral("Creating column's range for 'A'"),
          QStringLiteral("Creating column's range for 'B'"), QStringLiteral("Loading Word in memory"),
          QStringLiteral("Adding the image"), QStringLiteral("Adding the subtitle"), QStringLiteral("Structure created"),
          QStringLiteral("Listing..."), QStringLiteral("Generating hyperlinks...")})
        EXPECT_TRUE(view.steps.contains(step)) << step.toStdString();
    EXPECT_EQ(view.captions, (QStringList{QStringLiteral("Listing - Creating XLS File structure..."),
                                          QStringLiteral("Listing - Creating DOC File structure..."),
                                          QStringLiteral("Listing")}));
}

} // namespace
