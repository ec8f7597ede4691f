#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

#include "listwright/listing_run.h"
#include "listwright_fixture.h"
#include "platform/run_program.h"
#include "support/printers.h"

namespace {

class LibreOfficeTest : public ListwrightTest {
protected:
    // `file` converted by LibreOffice with `filter`, as UTF-8 text; empty
    // when the conversion failed or took longer than two minutes.
    QByteArray convert(const QString &soffice, const QString &file, const QString &filter, const QString &extension)
    {
        const QString out = home.path() + QStringLiteral("/converted");
        const QString profile = QUrl::fromLocalFile(home.path() + QStringLiteral("/office-profile")).toString(QUrl::FullyEncoded);
        const auto result = platform::runProgram(
            soffice,
            {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + profile,
             QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), out, file},
            120000);
        if (!result)
            return {};
        QFile converted(out + u'/' + QFileInfo(file).completeBaseName() + extension);
        return converted.open(QIODevice::ReadOnly) ? converted.readAll() : QByteArray();
    }
};

// A word processor and a spreadsheet read the files as the text list has
// them: every title, texts that look like numbers and formulas as they are.
TEST_F(LibreOfficeTest, ReadsBothFilesAsTheTextListReads)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    addCatalogueRows(eightRows());
    ASSERT_EQ(run(QStringLiteral("/a")), ExitDone);

    const QByteArray csv = convert(soffice, app(QStringLiteral("Listwright.xlsx")),
                                   QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral(".csv"));
    EXPECT_EQ(csv, "Listwright,\n,\nAuthor,Title\n,(Intro)\nPadded,Padded title\nabba,\nABBA,Waterloo\n"
                   "\xC3\x81ngel,1999\nAvalanche,=1+1\nZed & <Co>,&<>\nZed & <Co>,ctrl\x01" "char\n");

    QByteArray text = convert(soffice, app(QStringLiteral("Listwright.docx")), QStringLiteral("txt:Text"),
                              QStringLiteral(".txt"));
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const QByteArray head = "Listwright\n\n\n\nList\n\n P A \xC3\x81 A Z\n\n";
    QByteArray list = bytes(QStringLiteral("Listwright.txt"));
    list.replace("\r\n", "\n").replace("\x01", "");
    EXPECT_EQ(text, head + list);
}

} // namespace
