/*
 * Counts how often translateOpenWindows reaches each Translatable widget, be it a window, a child
 * pane or an owned dialog, and checks the conversion between twips and pixels. Translate only
 * bumps a counter, so a second visit to the same widget would show as 2.
 */
#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

#include "platform/twips.h"
#include "shell/ui/translatable.h"

namespace {

class CountingWindow : public QDialog, public Translatable {
public:
    using QDialog::QDialog;
    void Translate() override { ++count; }
    int count = 0;
};

class CountingPane : public QLabel, public Translatable {
public:
    using QLabel::QLabel;
    void Translate() override { ++count; }
    int count = 0;
};

TEST(Translatable, EveryOpenWindowThatTranslatesItselfOnce)
{
    CountingWindow top;
    auto *embedded = new CountingPane(&top); // a form shown inside another
    QDialog plain;                           // a window without Translate
    auto *owned = new CountingWindow(&plain); // a dialog owned by another window
    owned->setWindowFlag(Qt::Dialog);
    // The window without Translate is not counted, but the dialog it owns still is: top, embedded
    // and owned make 3.
    EXPECT_EQ(translateOpenWindows(), 3);
    EXPECT_EQ(top.count, 1);
    EXPECT_EQ(embedded->count, 1);
    EXPECT_EQ(owned->count, 1);
}

TEST(Twips, FifteenTwipsAPixelRounded)
{
    struct Case { long long twips; int pixels; };
    // Results round to the nearest pixel: 7 / 15 = 0.47 gives 0, 8 / 15 = 0.53 gives 1 and 4000 /
    // 15 = 266.67 gives 267; negative values mirror this.
    const Case cases[] = {{0, 0}, {15, 1}, {7, 0}, {8, 1}, {2790, 186}, {-8, -1}, {-7, 0}, {4000, 267}};
    for (const Case &c : cases)
        EXPECT_EQ(platform::pixelsFromTwips(c.twips), c.pixels) << c.twips;
    EXPECT_EQ(platform::twipsFromPixels(186), 2790);
}

} // namespace
