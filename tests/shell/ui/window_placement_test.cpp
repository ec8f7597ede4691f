/*
 * Checks which window placement a program starts with and that a placement survives being applied
 * and read back. A saved placement that does not fit the screens gives way to the last safe one,
 * and that in turn to the built-in one. Placements are kept in settings per program and section,
 * so each case works in a temporary home of its own.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/ui/window_placement.h"
#include "support/printers.h"
#include "support/temp_home.h"

using testing_support::TempHome;

namespace {

const QString kProgram = QStringLiteral("Reportscope");
const QList<QRect> kScreens = {QRect(0, 0, 1280, 800)};

void save(const QString &section, const WindowPlacement &p)
{
    SavePlacement(kProgram, section, p);
}

} // namespace

TEST(WindowPlacement, SavedThenLastSafeThenBuiltInEachTriedOnce)
{
    // At 15 twips a pixel this is a window of 600 by 400 at 100, 100, well inside the 1280 by 800
    // screen, while 60000 lies 4000 pixels out.
    const WindowPlacement good{1500, 1500, 9000, 6000};
    const WindowPlacement safe{300, 600, 10000, 7000};
    const WindowPlacement offScreen{60000, 60000, 9000, 6000};
    const WindowPlacement noSize{1500, 1500, 0, 6000};
    struct Case {
        const char *name;
        WindowPlacement saved;
        std::optional<WindowPlacement> lastSafe;
        PlacementChoice::Source source;
        WindowPlacement chosen;
        WindowPlacement preferencesAfter;
    };
    // Falling back to the last safe placement also writes it over the preferences; falling back to
    // the built-in one leaves them as they were. A missing last safe section reads as the default
    // placement, which fits and so still counts as LastSafe.
    const Case cases[] = {
        {"the saved placement", good, safe, PlacementChoice::Saved, good, good},
        {"off every screen", offScreen, safe, PlacementChoice::LastSafe, safe, safe},
        {"no size", noSize, safe, PlacementChoice::LastSafe, safe, safe},
        {"no last safe one: its defaults", offScreen, std::nullopt, PlacementChoice::LastSafe, WindowPlacement{},
         WindowPlacement{}},
        {"both off screen", offScreen, offScreen, PlacementChoice::BuiltIn, WindowPlacement{}, offScreen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, or the one without a last safe placement would find that of
        // the case before.
        TempHome home;
        save(prefs::kPreferences, c.saved);
        if (c.lastSafe)
            save(prefs::kLastSafeConfiguration, *c.lastSafe);
        const PlacementChoice choice = ChooseStartPlacement(kProgram, kScreens);
        EXPECT_EQ(choice.source, c.source);
        EXPECT_EQ(choice.placement, c.chosen);
        EXPECT_EQ(ReadPlacement(kProgram, prefs::kPreferences), c.preferencesAfter);
        // Another program's placement is its own.
        EXPECT_EQ(platform::settings::get(QStringLiteral("Tunedeck"), prefs::kPreferences, prefs::kLeft), QString());
    }
}

TEST(WindowPlacement, WindowIsAlwaysShownWhereItWasPut)
{
    TempHome home;
    save(prefs::kPreferences, {60000, 60000, 9000, 6000});
    save(prefs::kLastSafeConfiguration, {60000, 60000, 9000, 6000});
    QWidget window;
    const PlacementChoice choice = PlaceAndShow(window, kProgram);
    EXPECT_EQ(choice.source, PlacementChoice::BuiltIn);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(PlacementFitsScreens(CurrentPlacement(window), ScreenGeometries()));

    // What a window saves is what it is put back to.
    QWidget other;
    // All multiples of 15, so going through whole pixels loses nothing: 450 is 30 pixels and comes
    // back as 450, whereas 451 would too.
    const WindowPlacement placed{450, 900, 6000, 4500};
    ApplyPlacement(other, placed);
    EXPECT_EQ(CurrentPlacement(other), placed);
}
