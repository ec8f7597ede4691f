/*
 * Tests the lookup of interface texts in a language file by section and key, with the caller's own
 * text as the fallback. The file is set once through SetLanguageFilePath and then used by the
 * lookups that follow, so it is state shared by the whole process. The tests cover trimming,
 * quotes, the length limit, missing files, line-break marks and the encodings UTF-8, Windows-1252
 * and UTF-16.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QStringEncoder>
#include <utility>

#include "shell/translation.h"
#include "support/printers.h"
#include "support/temp_home.h"

using testing_support::TempHome;

namespace {

// Looks up in `file` for the test's lifetime, then back to the built-in texts.
class LanguageTest : public testing::Test {
protected:
    void use(const QString &file) { SetLanguageFilePath(file); }
    // An empty path ends the use of the file; without this, later tests in the same process would
    // go on reading it.
    void TearDown() override { SetLanguageFilePath(QString()); }
    QString tr(const char *section, const char *key, const char *defaultValue)
    {
        return GetTranslation(QString::fromLatin1(section), QString::fromLatin1(key),
                              QString::fromUtf8(defaultValue));
    }

    TempHome home_;
};

} // namespace

TEST_F(LanguageTest, LooksUpSectionAndKeyWithoutRegardToCase)
{
    // Longer than the limit, so that the cut to 199 characters checked below can be seen.
    const QByteArray longValue(250, 'x');
    use(home_.write(QStringLiteral("app/Español.wlg"),
                    "[Menus]\r\n"
                    "File = Archivo \r\n"
                    "Tools=\"  Herramientas  \"\r\n"
                    "Help=\r\n"
                    "[Messages]\r\n"
                    "Long=" + longValue + "\r\n"
                    "RemovableDiskNotReady=Inserte el $DiskType$ '$Label$'.%0AGracias\r\n"));
    struct Case { const char *section, *key, *defaultValue, *expected; };
    // Quotes around a whole value are removed and the blanks inside them are trimmed too. A key
    // that is present but blank yields empty text, while a missing key or section yields the
    // default. The %0A mark and the $...$ placeholders pass through unchanged.
    const Case cases[] = {
        {"Menus", "File", "File", "Archivo"},
        {"MENUS", "file", "File", "Archivo"},
        {"menus", "Tools", "Tools", "Herramientas"},
        {"Menus", "Help", "Help", ""},                    // blanked by the translator
        {"Menus", "Missing", "  Missing  ", "Missing"},     // the default, trimmed
        {"Nowhere", "File", "File", "File"},
        {"Messages", "RemovableDiskNotReady", "-", "Inserte el $DiskType$ '$Label$'.%0AGracias"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(tr(c.section, c.key, c.defaultValue), QString::fromUtf8(c.expected));
    }
    const QString cut = tr("Messages", "Long", "");
    EXPECT_EQ(cut.size(), 199);
    EXPECT_EQ(cut, QString::fromLatin1(longValue.left(199)));
    EXPECT_EQ(ReadIni(QStringLiteral("Menus"), QStringLiteral("File"), {}), QStringLiteral("Archivo"));
    // ReadIni keeps to the same rule: the blank entry wins over the default "Help".
    EXPECT_EQ(ReadIni(QStringLiteral("Menus"), QStringLiteral("Help"), QStringLiteral("Help")), QString());
}

TEST_F(LanguageTest, WithoutALanguageFileEveryTextIsItsDefault)
{
    const QString english = QStringLiteral("You have to insert the $DiskType$ labeled '$Label$' to play this MP3.");
    const QString folder = home_.appFolder() + QLatin1Char('/');
    // Three ways to have no file: no path, a path that is only a folder, and a name that does not
    // exist.
    const QString paths[] = {QString(), folder, folder + QStringLiteral("Missing.wlg")};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        use(path);
        EXPECT_EQ(GetTranslation(QStringLiteral("Messages"), QStringLiteral("RemovableDiskNotReady"), english),
                  english);
        EXPECT_EQ(tr("Menus", "File", "  File "), QStringLiteral("File"));
        EXPECT_EQ(tr("TranslationInfo", "Translator", ""), QString());
    }
    // The caller fills the placeholders after the lookup.
    QString text = GetTranslation(QStringLiteral("Messages"), QStringLiteral("RemovableDiskNotReady"), english);
    text.replace(QLatin1String("$DiskType$"), QLatin1String("CD-ROM")).replace(QLatin1String("$Label$"),
                                                                            QLatin1String("Disc 1"));
    EXPECT_EQ(text, QStringLiteral("You have to insert the CD-ROM labeled 'Disc 1' to play this MP3."));
}

TEST_F(LanguageTest, OlderFilesInWindows1252AndEditsSeenAtOnce)
{
    // "Canción" and "€" as Windows-1252 bytes: not valid UTF-8.
    const QString file = home_.write(QStringLiteral("app/Viejo.wlg"),
                                     "[ColumnHeaders]\nTitle=Canci\xf3n\nPrice=5 \x80\n");
    use(file);
    EXPECT_EQ(tr("ColumnHeaders", "Title", "Title"), QStringLiteral("Canción"));
    EXPECT_EQ(tr("ColumnHeaders", "Price", ""), QStringLiteral("5 €"));

    // The file is rewritten without another call to use(), so the next lookup has to notice the
    // new contents. They are UTF-8 this time, so the encoding found earlier must not be kept
    // either.
    home_.write(QStringLiteral("app/Viejo.wlg"), "[ColumnHeaders]\nTitle=Título del tema\n");
    EXPECT_EQ(tr("ColumnHeaders", "Title", "Title"), QStringLiteral("Título del tema"));
}

TEST(Translation, LineBreaksForMessageBoxes)
{
    // Only the mark with a capital A becomes a line break; "%0a" stays as text.
    EXPECT_EQ(ExpandLineBreaks(QStringLiteral("There's a new version available.%0ADo you want to see it?")),
              QStringLiteral("There's a new version available.\nDo you want to see it?"));
    EXPECT_EQ(ExpandLineBreaks(QStringLiteral("a%0A%0Ab %0a")), QStringLiteral("a\n\nb %0a"));
}

// Windows editors save "Unicode" language files as UTF-16 with a byte-order
// mark, in either byte order; they read like any other.
TEST_F(LanguageTest, UTF16LanguageFilesAreRead)
{
    // The CDsName value has quotes around its last part only, so they belong to the text and must
    // be kept, unlike quotes around a whole value.
    const QString text = QStringLiteral("[Menus]\r\nFile = \u0424\u0430\u0439\u043b \r\nHelp=\r\n"
                                        "[Messages]\r\nCDsName=\u5149\u789f\u540d %0A \"\u00e9\"\r\n");
    // The byte-order mark is put in front by hand, since QStringEncoder writes none by default.
    // The same text in both byte orders must give the same answers.
    for (const auto &[name, bytes] :
         {std::pair{"le", QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(text)},
          std::pair{"be", QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(text)}}) {
        SCOPED_TRACE(name);
        use(home_.write(QStringLiteral("app/Unicode-%1.wlg").arg(QLatin1String(name)), bytes));
        EXPECT_EQ(tr("menus", "file", "File"), QStringLiteral("\u0424\u0430\u0439\u043b"));
        EXPECT_EQ(tr("Menus", "Help", "Help"), QString());
        EXPECT_EQ(tr("Messages", "CDsName", "-"), QStringLiteral("\u5149\u789f\u540d %0A \"\u00e9\""));
        EXPECT_EQ(tr("Menus", "Missing", "Missing"), QStringLiteral("Missing"));
    }
}
