/*
 * Checks where a file type's icon comes from: a registered icon first, then the icon theme, then a
 * built-in picture. The tests write solid-coloured PNGs, so the colour of a result tells which
 * source supplied it. Theme tests run in a fixture that puts a private theme in place of the
 * application's and restores the old settings afterwards. Loading a picture from a location string
 * with an optional index is tested on its own.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QImage>

#include "shell/file_types.h"
#include "shell/ui/icons.h"
#include "support/printers.h"
#include "support/temp_home.h"

using testing_support::TempHome;

namespace {

// Creates missing folders, writes a square of one colour and returns the path, so that the call
// can stand where a file name is needed.
QString writePicture(const QString &path, const QColor &color, int size = 48)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    image.save(path);
    return path;
}

// One pixel is enough because the test pictures have a single colour.
QColor centre(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

// The whole picture in one fixed pixel format, so that two icons from different sources compare by
// content and not by how they are stored. Used for the built-in pictures, whose colours the tests
// do not know.
QImage small(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// An icon theme of our own, the only one the lookup can see, for the scope.
class IconThemeTest : public testing::Test {
protected:
    // The search paths and theme name belong to the whole application, so without this a test
    // would change the icons of those that run after it.
    void SetUp() override
    {
        savedPaths_ = QIcon::themeSearchPaths();
        savedTheme_ = QIcon::themeName();
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(savedPaths_);
        QIcon::setThemeName(savedTheme_);
    }
    // A theme holding one PNG per icon name.
    void useTheme(const QString &name, const std::map<QString, QColor> &icons)
    {
        const QString folder = home_.file(QStringLiteral("icons/") + name);
        // Qt needs this index to recognise the folder as a theme. It declares a single 16 pixel
        // directory, the one the pictures go into.
        home_.write(QStringLiteral("icons/") + name + QStringLiteral("/index.theme"),
                    "[Icon Theme]\nName=" + name.toUtf8() + "\nDirectories=16x16/mimetypes\n\n"
                    "[16x16/mimetypes]\nSize=16\nType=Fixed\n");
        for (const auto &[icon, color] : icons)
            writePicture(folder + QStringLiteral("/16x16/mimetypes/") + icon + QStringLiteral(".png"), color, 16);
        // Replaces the search paths instead of adding to them, so icons installed on the machine
        // cannot decide a result. Done after the files are written, so the lookup meets a complete
        // theme.
        QIcon::setThemeSearchPaths({home_.file(QStringLiteral("icons"))});
        QIcon::setThemeName(name);
    }

    TempHome home_;
    QStringList savedPaths_;
    QString savedTheme_;
};

} // namespace

TEST(Icons, PictureOfAnIconLocation)
{
    TempHome home;
    // The picture is 48 pixels wide, so widths of 32 and 16 below can only come from scaling.
    const QString png = writePicture(home.file(QStringLiteral("pics/note.png")), Qt::blue);
    struct Case { QString location; bool large; int size; };
    // An index is optional and may be fractional: 0.4 rounds to 0 and loads, whereas an index of 1
    // on the same PNG is among the failures below.
    const Case loads[] = {
        {png + QStringLiteral(",0"), true, 32},
        {png + QStringLiteral(",0"), false, 16},
        {png, true, 32},                              // a bare file name is index 0
        {u'"' + png + QStringLiteral("\", 0.4"), true, 32}, // rounded, quotes dropped
    };
    for (const Case &c : loads) {
        SCOPED_TRACE(c.location.toStdString());
        const QPixmap p = LoadIconPicture(c.location, c.large);
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p.width(), c.size);
        EXPECT_EQ(p.toImage().pixelColor(c.size / 2, c.size / 2), QColor(Qt::blue));
    }
    const QString program = QCoreApplication::applicationFilePath();
    // A PNG holds one picture, so index 1 and the negative index find nothing. The program file, a
    // placeholder, a missing file and a folder must also give a null pixmap.
    const QString unloadable[] = {png + QStringLiteral(",1"), png + QStringLiteral(",-101"), program + QStringLiteral(",1"),
                                  QStringLiteral("%1"), QStringLiteral("/no/such/file.ico,0"), QString(),
                                  home.path() + QStringLiteral(",0")};
    for (const QString &location : unloadable)
        EXPECT_TRUE(LoadIconPicture(location, true).isNull()) << location.toStdString();
}

TEST_F(IconThemeTest, MP3AndM3UIconsComeFromTheIconTheme)
{
    useTheme(QStringLiteral("tunekit-a"), {{QStringLiteral("audio-mpeg"), Qt::red},
                                           {QStringLiteral("audio-x-generic"), Qt::green}});
    ImageList images;
    // The list key is the extension without its dot and in capitals, whatever case was passed:
    // .mp3 is filed under MP3.
    EXPECT_TRUE(LoadFileTypeIcon(images, QStringLiteral(".mp3")));
    EXPECT_TRUE(LoadFileTypeIcon(images, QStringLiteral(".M3U")));
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(centre(images.value(QStringLiteral("MP3"))), QColor(Qt::red));
    EXPECT_EQ(centre(images.value(QStringLiteral("M3U"))), QColor(Qt::green)); // the generic audio icon
    EXPECT_TRUE(QDir(home_.appFolder()).isEmpty()); // no temporary icon file
}

TEST_F(IconThemeTest, BuiltInPicturesWhenTheThemeHasNone)
{
    useTheme(QStringLiteral("tunekit-empty"), {});
    ImageList images;
    EXPECT_TRUE(LoadFileTypeIcon(images, QStringLiteral(".mp3")));
    EXPECT_TRUE(LoadFileTypeIcon(images, QStringLiteral(".m3u")));
    // An unknown extension returns false and adds no entry, so the size below stays 2.
    EXPECT_FALSE(LoadFileTypeIcon(images, QStringLiteral(".xyz")));
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(small(images.value(QStringLiteral("MP3"))), small(BuiltInFileTypePicture(QStringLiteral(".MP3"))));
    EXPECT_EQ(small(images.value(QStringLiteral("M3U"))), small(BuiltInFileTypePicture(QStringLiteral(".m3u"))));
    // Without this, the two checks above would also pass if both types shared one picture.
    EXPECT_NE(small(images.value(QStringLiteral("MP3"))), small(images.value(QStringLiteral("M3U"))));
    EXPECT_TRUE(BuiltInFileTypePicture(QStringLiteral(".txt")).isNull());
}

TEST_F(IconThemeTest, ARegisteredIconComesFirstAndAnUnloadableOneFallsBack)
{
    // Red stands for the theme and blue for the registered file, so the centre colour names the
    // winner.
    useTheme(QStringLiteral("tunekit-b"), {{QStringLiteral("audio-mpeg"), Qt::red}});
    const QString png = writePicture(home_.file(QStringLiteral("pics/mp3.png")), Qt::blue);
    RegisterFileType(QStringLiteral(".mp3"), QStringLiteral("Player.File"), QStringLiteral("MP3 file"),
                     QStringLiteral("player \"%1\""), png, 0);
    EXPECT_EQ(centre(FileTypeIcon(QStringLiteral(".mp3"))), QColor(Qt::blue));

    // A program file as the icon, as the old registrations name it, cannot be loaded.
    RegisterFileType(QStringLiteral(".mp3"), QStringLiteral("Player.File"), QStringLiteral("MP3 file"),
                     QStringLiteral("player \"%1\""), QCoreApplication::applicationFilePath(), 1);
    EXPECT_EQ(centre(FileTypeIcon(QStringLiteral(".mp3"))), QColor(Qt::red));

    // The unloadable registration still stands and the theme is now empty, which leaves the
    // built-in picture as the last resort.
    useTheme(QStringLiteral("tunekit-c"), {});
    ImageList images;
    EXPECT_TRUE(LoadFileTypeIcon(images, QStringLiteral(".mp3")));
    EXPECT_EQ(small(images.value(QStringLiteral("MP3"))), small(BuiltInFileTypePicture(QStringLiteral(".mp3"))));
}
