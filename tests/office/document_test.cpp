/*
 * Builds documents through office::Document, saves them in a temporary folder and reads the
 * package back to compare parts, fonts, links and text. Blocks are created first, in the order
 * they are to be shown, and may then be filled in another order before save() puts the package
 * together. The same content is also written with the body spilled to a file, which must give the
 * same XML. The last two tests cover a document without blocks and a path that cannot be written.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/office/document.h"
#include "support/ooxml/office_readback.h"
#include "support/printers.h"

using testing_support::DocumentReadBack;
using testing_support::OoxmlPackage;

namespace {

// The smallest picture: a PNG of one pixel is as good as any for the package.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgYGAAAAAEAAH2FzhVAAAAAElFTkSuQmCC");

// The fields used are name, size, bold, underline and colour. kBold leaves name and size unset,
// and text written with it reads back in the document's default, Tahoma.
const office::Font kTitle{QStringLiteral("Tahoma"), 11, false, true, 0x000080};
const office::Font kBold{{}, 0, true, false, {}};

TEST(Document, BlocksFollowInTheirOrderWhenFilledLater)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.docx"));
    office::Document doc(QStringLiteral("Tahoma"), 10);
    // The three references are held while further blocks are added and are used afterwards, so
    // addBlock() must not move the blocks it handed out earlier.
    office::Paragraphs &head = doc.addBlock();
    office::Paragraphs &index = doc.addBlock();
    office::Paragraphs &body = doc.addBlock();

    head.begin(office::Align::Center, kTitle);
    head.text(QStringLiteral("Listwright"), kTitle);
    head.end();
    head.begin();
    // The size is given in pixels. The file stores it in EMU, 9525 to the pixel at 96 dpi, so a
    // width of 216 reads back as 2057400 and a height of 42 as 400050.
    head.picture(doc.addPicture(kPng), 216, 42);
    head.end();
    body.begin(office::Align::Left, kBold);
    body.bookmark(QStringLiteral("Letra_A"));
    body.text(QStringLiteral("ABBA & <Friends>"), kBold);
    body.end();
    body.begin();
    // XML 1.0 can carry neither U+0001 nor U+FFFE, so both are dropped on writing, while the four
    // leading spaces have to survive.
    body.text(QStringLiteral("    Waterloo\x01") + QChar(char16_t(0xFFFE)));
    body.end();
    // Filled last, shown second.
    index.begin();
    index.text(QStringLiteral(" "));
    index.link(QStringLiteral("Letra_A"), QStringLiteral("A"));
    index.end();

    QString error;
    ASSERT_TRUE(doc.save(path, error)) << error.toStdString();
    const OoxmlPackage package(path);
    ASSERT_TRUE(package.isValid()) << package.error().toStdString();
    EXPECT_EQ(package.problems(), QStringList());
    EXPECT_EQ(package.contentType(QStringLiteral("word/document.xml")),
              QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"));
    EXPECT_EQ(package.contentType(QStringLiteral("word/styles.xml")),
              QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"));
    EXPECT_EQ(package.contentType(QStringLiteral("word/media/image1.png")), QStringLiteral("image/png"));
    EXPECT_EQ(package.part(QStringLiteral("word/media/image1.png")), kPng);

    const DocumentReadBack read(package);
    ASSERT_EQ(read.error, QString());
    EXPECT_EQ(read.defaults.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(read.defaults.size, 10);
    // Two paragraphs from the head, one from the index and two from the body, in the order of the
    // addBlock() calls and not of filling.
    ASSERT_EQ(read.paragraphs.size(), 5u);
    const auto &title = read.paragraphs[0];
    EXPECT_EQ(title.text(), QStringLiteral("Listwright"));
    EXPECT_EQ(title.align, QStringLiteral("center"));
    EXPECT_EQ(title.runs[0].font.rgb, QStringLiteral("000080"));
    EXPECT_TRUE(title.runs[0].font.underline);
    // The paragraph mark has a font of its own, taken from the one given to begin() and not from
    // the text.
    EXPECT_EQ(title.mark.size, 11);
    const auto &picture = read.paragraphs[1];
    ASSERT_EQ(picture.runs.size(), 1u);
    EXPECT_EQ(picture.runs[0].pictureCx, 216 * 9525);
    EXPECT_EQ(picture.runs[0].pictureCy, 42 * 9525);
    // The run names its picture by a relationship id only. The id has to lead to the stored image
    // part, or the picture would not be shown.
    bool pictureTargetFound = false;
    for (const auto &r : package.relationships(QStringLiteral("word/document.xml")))
        pictureTargetFound = pictureTargetFound
                          || (r.id == picture.runs[0].pictureId && r.type == u"image"
                              && r.target == u"word/media/image1.png");
    EXPECT_TRUE(pictureTargetFound);

    const auto &index0 = read.paragraphs[2];
    ASSERT_EQ(index0.runs.size(), 2u);
    EXPECT_EQ(index0.runs[0].text, QStringLiteral(" "));
    EXPECT_EQ(index0.runs[1].text, QStringLiteral("A"));
    EXPECT_EQ(index0.runs[1].linkAnchor, QStringLiteral("Letra_A"));
    EXPECT_TRUE(index0.runs[1].isLinkStyle);
    EXPECT_TRUE(index0.runs[1].font.underline);

    const auto &heading = read.paragraphs[3];
    EXPECT_EQ(heading.text(), QStringLiteral("ABBA & <Friends>"));
    EXPECT_TRUE(heading.runs[0].font.bold);
    EXPECT_EQ(heading.runs[0].font.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(heading.bookmarks, QStringList{QStringLiteral("Letra_A")});
    // The bookmark has to open before the heading's text, so that the index link lands at the
    // start of the heading.
    EXPECT_TRUE(heading.bookmarkBeforeText);
    EXPECT_EQ(read.paragraphs[4].text(), QStringLiteral("    Waterloo"));
    EXPECT_FALSE(read.paragraphs[4].runs[0].font.bold);
}

// A body of many paragraphs waits in an unnamed file beside the document
// rather than in memory; the package is the same as one made in memory, and
// no file is left beside it.
TEST(Document, ALongBodyWaitsInAFileAndTheDocumentIsTheSame)
{
    QTemporaryDir dir;
    // Counts this process's open descriptors, which needs a system with /proc. An unnamed file
    // appears there as a link whose target does not exist, and QDir lists such links only with the
    // System filter.
    const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size(); };
    const auto fill = [](office::Document &doc) {
        office::Paragraphs &head = doc.addBlock();
        office::Paragraphs &index = doc.addBlock();
        office::Paragraphs &body = doc.addBlock();
        head.begin(office::Align::Center, kTitle);
        head.text(QStringLiteral("Listwright"), kTitle);
        head.end();
        for (int i = 0; i < 40000; ++i) {
            body.begin();
            body.text(QStringLiteral("    Song %1 of the collection").arg(i));
            body.end();
        }
        index.begin(); // filled last, shown before the body
        index.link(QStringLiteral("Letra_A"), QStringLiteral("A"));
        index.end();
    };
    office::Document inMemory(QStringLiteral("Tahoma"), 10);
    fill(inMemory);
    office::Document inFile(QStringLiteral("Tahoma"), 10);
    inFile.spillTo(dir.path());
    // Counted after spillTo() and before filling, so the one extra descriptor below was opened by
    // the filling itself. Three blocks are filled but one file appears: the short head and index
    // get none.
    const qsizetype before = openFiles();
    fill(inFile);
    EXPECT_EQ(openFiles(), before + 1) << "the body's text went to a file of its own";

    QString error;
    const QString a = dir.filePath(QStringLiteral("memory.docx")), b = dir.filePath(QStringLiteral("file.docx"));
    ASSERT_TRUE(inMemory.save(a, error)) << error.toStdString();
    ASSERT_TRUE(inFile.save(b, error)) << error.toStdString();
    const OoxmlPackage fromMemory(a), fromFile(b);
    ASSERT_TRUE(fromFile.isValid()) << fromFile.error().toStdString();
    EXPECT_EQ(fromFile.problems(), QStringList());
    EXPECT_EQ(fromFile.part(QStringLiteral("word/document.xml")), fromMemory.part(QStringLiteral("word/document.xml")));
    // Asked for after save(), so saving must not use up the spilled text: documentXml() still has
    // to give the whole body.
    EXPECT_EQ(fromFile.part(QStringLiteral("word/document.xml")), inFile.documentXml());
    const DocumentReadBack read(fromFile);
    // One title, one index line and 40000 songs. The index is therefore paragraph 1, although it
    // was filled last.
    ASSERT_EQ(read.paragraphs.size(), 40002u);
    EXPECT_EQ(read.paragraphs[1].runs[0].linkAnchor, QStringLiteral("Letra_A"));
    EXPECT_EQ(read.paragraphs.back().text(), QStringLiteral("    Song 39999 of the collection"));
    // Hidden entries are listed too, so a leftover temporary file would show up here. The names
    // come sorted, which is why file.docx stands first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("file.docx"), QStringLiteral("memory.docx")}));
}

// No block is added at all, yet the saved package must have no problems and read back with one
// paragraph.
TEST(Document, AnEmptyDocumentStillHasABody)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.docx"));
    office::Document doc(QStringLiteral("Tahoma"), 10);
    QString error;
    ASSERT_TRUE(doc.save(path, error)) << error.toStdString();
    const OoxmlPackage package(path);
    EXPECT_EQ(package.problems(), QStringList());
    EXPECT_EQ(DocumentReadBack(package).paragraphs.size(), 1u);
}

TEST(Document, AFileThatCannotBeWrittenIsNamed)
{
    QTemporaryDir dir;
    // The folder "missing" is never made. save() must fail without creating it, and the message
    // must hold the full path.
    const QString path = dir.filePath(QStringLiteral("missing/list.docx"));
    office::Document doc(QStringLiteral("Tahoma"), 10);
    doc.addBlock().begin();
    QString error;
    EXPECT_FALSE(doc.save(path, error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
