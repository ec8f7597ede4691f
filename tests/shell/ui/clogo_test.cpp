#include <QImage>
#include <gtest/gtest.h>

#include "shell/ui/clogo.h"
#include "shell/ui/icon_list.h"

namespace {

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);

// A side bar as the catalogue window has it: black to blue, white caption.
struct Strip {
    explicit Strip(int width, int height) : picture(width, height, QImage::Format_RGB32)
    {
        picture.fill(Qt::magenta);
        logo.setDrawingObject(&picture);
        logo.setCaption(QStringLiteral("Tunedeck"));
        logo.setTextColor(Qt::white);
        logo.setStartColor(kBlack);
        logo.setEndColor(kBlue);
    }
    QImage picture;
    cLogo logo;
};

// The lowest row (largest y) holding a caption pixel: white text on a
// black-to-blue gradient is the only place with red above 128.
int lowestCaptionRow(const QImage &image)
{
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 128)
                return y;
    return -1;
}

} // namespace

TEST(cLogo, BandsAreA255thOfTheHeightAtLeastOnePixel)
{
    struct Case { int height; int band; };
    const Case cases[] = {{0, 1}, {100, 1}, {509, 1}, {510, 2}, {764, 2}, {765, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(cLogo::bandHeight(c.height), c.band) << c.height;

    // Painted: rows change colour every band, from the bottom up.
    for (int height : {300, 600}) {
        Strip s(17, height);
        s.logo.setCaption({});
        s.logo.Draw();
        const int band = cLogo::bandHeight(height);
        int changes = 0;
        for (int y = height - 1; y > 0; --y) {
            if (s.picture.pixel(8, y) != s.picture.pixel(8, y - 1)) {
                ++changes;
                EXPECT_EQ((height - y) % band, 0) << "a colour change inside a band at row " << y;
            }
        }
        EXPECT_GT(changes, 100) << height;
    }
}

TEST(cLogo, StartColourAtTheBottomEndColourAtTheTop)
{
    Strip s(17, 400);
    s.logo.setCaption({});
    s.logo.Draw();
    const QImage &p = s.picture;
    // The two lowest bands both have the start colour.
    EXPECT_EQ(QColor(p.pixel(0, 399)), kBlack);
    EXPECT_EQ(QColor(p.pixel(16, 398)), kBlack);
    // The top reaches the end colour within one band's step.
    const QColor top(p.pixel(0, 0));
    EXPECT_EQ(top.red(), 0);
    EXPECT_EQ(top.green(), 0);
    EXPECT_GE(top.blue(), 253);
    // Blue never falls going up; nothing is left unpainted.
    int previous = -1;
    for (int y = 399; y >= 0; --y) {
        const QColor c(p.pixel(5, y));
        EXPECT_NE(c, QColor(Qt::magenta)) << y;
        EXPECT_GE(c.blue(), previous) << y;
        previous = c.blue();
    }
}

TEST(cLogo, CaptionStartsAboveTheIconOrNearTheBottom)
{
    IconList images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    for (int i = 0; i < 5; ++i)
        images.append(QString::number(i), QIcon(red));

    struct Case { const char *name; bool images; int index; int start; };
    const Case cases[] = {
        {"no image list", false, 4, 300 - 2},
        {"icon index 0", true, 0, 300 - 2},
        {"icon 4", true, 4, 300 - 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Strip s(17, 300);
        s.logo.setImageList(c.images ? &images : nullptr);
        s.logo.setIconIndex(c.index);
        s.logo.Draw();
        EXPECT_EQ(s.logo.captionStart(), c.start);
        // The caption's glyphs lie just above its starting point, written upwards.
        const int lowest = lowestCaptionRow(c.index == 4 && c.images ? s.picture.copy(0, 0, 17, 300 - 18) : s.picture);
        EXPECT_LE(lowest, c.start);
        EXPECT_GE(lowest, c.start - 4);
        // The icon stands centred 18 pixels above the bottom.
        const bool icon = QColor(s.picture.pixel(8, 300 - 10)) == QColor(Qt::red);
        EXPECT_EQ(icon, c.images && c.index == 4);
    }
}

TEST(cLogo, SameColourAgainDoesNotRedrawAndAnEmptyPictureShowsNothing)
{
    Strip s(17, 100);
    s.picture.fill(Qt::magenta);
    s.logo.setStartColor(kBlack); // the colour it holds
    s.logo.setEndColor(kBlue);
    EXPECT_EQ(QColor(s.picture.pixel(3, 50)), QColor(Qt::magenta));
    s.logo.setEndColor(Qt::green); // another: painted at once
    EXPECT_NE(QColor(s.picture.pixel(3, 50)), QColor(Qt::magenta));

    QImage empty(17, 0, QImage::Format_RGB32);
    cLogo logo;
    logo.setDrawingObject(&empty);
    logo.setCaption(QStringLiteral("x"));
    logo.Draw(); // nothing to paint, and no failure
    cLogo unset;
    unset.Draw();
    EXPECT_TRUE(empty.isNull());
}
