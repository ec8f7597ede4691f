// The skin window: its pieces on screen, the title's activation, buttons, moving and sizing.
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "browser/frmbrowser.h"
#include "browser_fixture.h"
#include "shell/ui/icon_popup_menu.h"

using namespace browser;
using browser_test::BrowserFixture;
using browser_test::PieceColor;

namespace {

// Drives the running skin window with mouse events sent straight to its widgets and compares
// pixels, geometry, popups and saved settings with what the test skin and the preferences call
// for. SetUp() prepares the skin and its setting but opens nothing. Each test calls start()
// itself, so it can first write the placement or language that the program is to find. Sizes and
// positions are pixels on screen but twips in the settings, 15 to a pixel.
class SkinWindow : public BrowserFixture {
protected:
    // The base fixture comes first, since the skin and the setting are added to what it sets up.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        makeSkin(browser_test::SkinNamed(QStringLiteral("Test.wsz")));
        platform::settings::save(kProgram, prefs::kPreferences, kSkin, QStringLiteral("Test.wsz"));
    }
};

TEST_F(SkinWindow, PiecesShowTheirSkinColoursAndTheTitleFollowsActivation)
{
    start();
    // Set by hand, so that the title row does not depend on whether the desktop made the window
    // active.
    skin().ApplicationStateChanged(Qt::ApplicationActive);
    const SkinPiece frame[] = {SkinPiece::TopLeft,    SkinPiece::Medium0,     SkinPiece::Name,
                               SkinPiece::Medium1,    SkinPiece::TopRight,    SkinPiece::BottomLeft,
                               SkinPiece::BottomRight, SkinPiece::LeftBorder, SkinPiece::RightBorder};
    for (SkinPiece p : frame)
        EXPECT_EQ(pixelAt(centreOf(p)), PieceColor(p, 0)) << int(p);
    // The bottom fill's centre lies under the address label, which shows no text yet.
    EXPECT_EQ(pixelAt(centreOf(SkinPiece::Bottom) + QPoint(0, 14)), PieceColor(SkinPiece::Bottom));

    // Counted from here, a change of activation must cost exactly one paint.
    const int painted = skin().paintCount();
    skin().ApplicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(skin().TitleRow(), 1);
    EXPECT_EQ(skin().paintCount(), painted + 1);
    for (SkinPiece p : {SkinPiece::TopLeft, SkinPiece::Medium0, SkinPiece::Name, SkinPiece::TopRight})
        EXPECT_EQ(pixelAt(centreOf(p)), PieceColor(p, 1)) << int(p);
    // Only the title has a second row; the bottom keeps its colour when the program is inactive.
    EXPECT_EQ(pixelAt(centreOf(SkinPiece::BottomLeft)), PieceColor(SkinPiece::BottomLeft));
    // Hidden counts as not active, and the title already shows row 1, so nothing is painted again.
    skin().ApplicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(skin().paintCount(), painted + 1);
    skin().ApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(skin().TitleRow(), 0);
    EXPECT_EQ(skin().paintCount(), painted + 2);
    EXPECT_EQ(pixelAt(centreOf(SkinPiece::Name)), PieceColor(SkinPiece::Name, 0));
}

TEST_F(SkinWindow, AButtonShowsItsPressedImageWhileHeld)
{
    start();
    for (SkinPiece p : {SkinPiece::Back, SkinPiece::Forward, SkinPiece::Rec}) {
        // The button that takes the mouse and the piece that holds its pressed image are separate
        // widgets. At rest the piece is hidden, and its place shows the colour of BottomLeft
        // underneath.
        QWidget *button = skin().lblButton(p);
        const QPoint at = centreOf(p);
        const QColor bottom = PieceColor(SkinPiece::BottomLeft);
        EXPECT_EQ(pixelAt(at), bottom) << int(p);
        mouse(button, QEvent::MouseButtonPress, button->rect().center());
        EXPECT_EQ(pixelAt(at), PieceColor(p)) << int(p);
        mouse(button, QEvent::MouseButtonRelease, button->rect().center());
        EXPECT_EQ(pixelAt(at), bottom) << int(p);
    }
}

TEST_F(SkinWindow, TheTitleFillsAndNameMoveTheWindowTheCornersDoNot)
{
    start();
    skin().move(100, 100);
    struct Case {
        SkinPiece piece;
        bool moves;
    } cases[] = {{SkinPiece::Name, true}, {SkinPiece::Medium0, true}, {SkinPiece::Medium1, true},
                 {SkinPiece::TopLeft, false}, {SkinPiece::TopRight, false}};
    // The moves add up, so each case compares with the position just before it: from (100, 100)
    // the three moving pieces bring the window to (190, 220) before the corners are tried.
    for (const Case &c : cases) {
        const QPoint before = skin().pos();
        QWidget *w = &skin().piece(c.piece);
        const QPoint global(500, 500);
        mouse(w, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, global);
        // The point within the piece stays at (5, 5) and only the global one changes, so the
        // distance moved has to come from the global position.
        mouse(w, QEvent::MouseMove, {5, 5}, Qt::LeftButton, global + QPoint(30, 40));
        mouse(w, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, global + QPoint(30, 40));
        EXPECT_EQ(skin().pos(), c.moves ? before + QPoint(30, 40) : before) << int(c.piece);
    }
    // The right button does not move it.
    const QPoint before = skin().pos();
    mouse(&skin().piece(SkinPiece::Name), QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, {500, 500});
    mouse(&skin().piece(SkinPiece::Name), QEvent::MouseMove, {5, 5}, Qt::RightButton, {560, 560});
    EXPECT_EQ(skin().pos(), before);
}

TEST_F(SkinWindow, TheGripSizesTheWindowDownToItsMinimum)
{
    start();
    skin().resize(361, 373);
    QWidget *grip = skin().labShangle(0);
    EXPECT_TRUE(grip->isVisible());
    const QPoint global(700, 700);
    mouse(grip, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, global);
    // 361 + 40 and 373 + 27 give 401 x 400.
    mouse(grip, QEvent::MouseMove, {2, 2}, Qt::LeftButton, global + QPoint(40, 27));
    EXPECT_EQ(skin().size(), QSize(401, 400));
    // Measured from the press, this asks for 61 x 73, which is under the minimum both ways.
    mouse(grip, QEvent::MouseMove, {2, 2}, Qt::LeftButton, global - QPoint(300, 300));
    EXPECT_EQ(skin().size(), MinimumFrameSize());
    mouse(grip, QEvent::MouseButtonRelease, {2, 2}, Qt::LeftButton, global);
    // The grip stays in the bottom-right corner at every size.
    const QPoint corner = grip->mapTo(&skin(), QPoint(grip->width(), grip->height()));
    // The grip's width and height name the point just past its last pixel, which must be the
    // window's own far corner.
    EXPECT_EQ(corner, QPoint(skin().width(), skin().height()));
    skin().showMaximized();
    EXPECT_FALSE(grip->isVisible());
}

TEST_F(SkinWindow, ARightClickPastTheButtonsOpensTheMenu)
{
    start();
    QWidget *bottomLeft = &skin().piece(SkinPiece::BottomLeft);
    closeNextPopup();
    // The point (80, 20) is within the Menu button's rectangle, which covers x 69 to 83 and y 9 to
    // 26; x 100 further down is past it. The press goes to the piece itself, so no button takes it
    // first.
    mouse(bottomLeft, QEvent::MouseButtonPress, {80, 20}, Qt::RightButton);
    testing_support::runEventsFor(50);
    EXPECT_EQ(popupsSeen(), 0);
    // Armed before the press, because the menu is opened and closed again within it: the count is
    // read right after, with no events run between. Arming also starts the count anew, as the last
    // check expects 0 after a 1.
    closeNextPopup();
    mouse(bottomLeft, QEvent::MouseButtonPress, {100, 20}, Qt::RightButton);
    EXPECT_EQ(popupsSeen(), 1);
    closeNextPopup();
    mouse(bottomLeft, QEvent::MouseButtonPress, {100, 20}, Qt::LeftButton);
    // Where no menu is expected, events run for a while so that one opening late would still be
    // counted.
    testing_support::runEventsFor(50);
    EXPECT_EQ(popupsSeen(), 0);
    // The menu button opens it too, showing its pressed image meanwhile.
    QWidget *menuButton = skin().lblButton(SkinPiece::Menu);
    bool pressedWhileOpen = false;
    // Runs from the menu's own event loop while the press has not yet returned. It must look at
    // the piece before closing the popup, since the pressed image goes away with the menu, and
    // without the close the press would wait on.
    QTimer::singleShot(0, [&] {
        pressedWhileOpen = skin().piece(SkinPiece::Menu).isVisible();
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    mouse(menuButton, QEvent::MouseButtonPress, {3, 3});
    EXPECT_TRUE(pressedWhileOpen);
    EXPECT_FALSE(skin().piece(SkinPiece::Menu).isVisible());
}

TEST_F(SkinWindow, TheExitButtonAndTheDesktopsCloseEndTheProgram)
{
    start();
    // Kept as a copy, because the window and its state are gone by the time the folder is looked
    // for again.
    const QString folder = state().skinFolder.path();
    ASSERT_TRUE(QFileInfo::exists(folder));
    mouse(skin().lblExit(), QEvent::MouseButtonPress, {3, 3});
    mouse(skin().lblExit(), QEvent::MouseButtonRelease, {3, 3});
    // The program ends through the event loop, not within the click, hence the wait. The count
    // runs on over both starts, so the second end makes it 2.
    EXPECT_TRUE(testing_support::runEventsUntil([&] { return ended == 1; }, 2000));
    EXPECT_EQ(program->SkinWindow(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder));

    start();
    skin().close();
    EXPECT_TRUE(testing_support::runEventsUntil([&] { return ended == 2; }, 2000));
}

TEST_F(SkinWindow, TheSkinsColoursAndFontReachTheAddressAndTheCatalogue)
{
    start();
    const QLabel *address = skin().lblAddress();
    EXPECT_EQ(address->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // QFont::family() gives the family asked for, so this holds even where no such font is
    // installed.
    EXPECT_EQ(address->font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(address->font().pointSize(), 7);
    EXPECT_EQ(state().NormalColor, QColor(255, 0, 0));
    EXPECT_EQ(state().NormalBGColor, QColor(255, 255, 255));
    EXPECT_EQ(skin().CatalogueWindow()->palette().color(QPalette::Window), QColor(255, 255, 255));
    // The frame's background is the skin's viscolor.txt first line.
    EXPECT_EQ(skin().palette().color(QPalette::Window), QColor(10, 20, 30));
    // Addresses are shown as they are, an ampersand included.
    skin().resize(800, 400);
    skin().setAddress(QStringLiteral("MP3\\By Artist\\Simon & Garfunkel"));
    EXPECT_EQ(address->textFormat(), Qt::PlainText);
    EXPECT_EQ(address->text(), QStringLiteral("MP3\\By Artist\\Simon & Garfunkel"));
    // Too long for the label: its end stays in view.
    skin().resize(400, 400);
    // Only the resize came in between: the label shortens its text from the left by itself, while
    // address() keeps the whole of it.
    EXPECT_TRUE(address->text().endsWith(QStringLiteral("Simon & Garfunkel"))) << address->text().toStdString();
    EXPECT_TRUE(address->text().startsWith(QChar(0x2026)));
    EXPECT_EQ(skin().address(), QStringLiteral("MP3\\By Artist\\Simon & Garfunkel"));
}

TEST_F(SkinWindow, PlacementFromTheSettingsElseTheLastSafeOneElseTheDefaults)
{
    // Placements are left, top, width and height in twips: 150, 300, 6000, 4500 show as 10, 20,
    // 400, 300. In the last case one coordinate far off the screen is enough to pass over the last
    // safe placement as well.
    struct Case {
        WindowPlacement preferences;
        std::optional<WindowPlacement> lastSafe;
        QRect shown;
    } cases[] = {
        {{150, 300, 6000, 4500}, std::nullopt, QRect(10, 20, 400, 300)},
        {{-90000, -90000, 6000, 4500}, WindowPlacement{300, 450, 7500, 6000}, QRect(20, 30, 500, 400)},
        {{-90000, -90000, 6000, 4500}, WindowPlacement{-90000, 0, 7500, 6000}, QRect(3, 31, 361, 373)},
    };
    for (const Case &c : cases) {
        // The case before may have left a last safe placement, which would hide that this one has
        // none.
        platform::settings::removeSection(kProgram, prefs::kLastSafeConfiguration);
        SavePlacement(kProgram, prefs::kPreferences, c.preferences);
        if (c.lastSafe)
            SavePlacement(kProgram, prefs::kLastSafeConfiguration, *c.lastSafe);
        start();
        EXPECT_EQ(skin().geometry(), c.shown);
        // Ended here, so that the next round starts afresh from the placements it writes.
        program.reset();
    }
}

TEST_F(SkinWindow, OnlyTheNormalPlacementIsSaved)
{
    start();
    skin().setGeometry(40, 50, 400, 300);
    // Both sections are emptied after the start, so what is read below can only come from
    // SavePlacement(); a missing value would show as the default placement instead.
    platform::settings::removeSection(kProgram, prefs::kPreferences);
    platform::settings::removeSection(kProgram, prefs::kLastSafeConfiguration);
    skin().SavePlacement();
    for (const QLatin1String &section : {prefs::kPreferences, prefs::kLastSafeConfiguration})
        EXPECT_EQ(ReadPlacement(kProgram, section, kDefaultPlacement), (WindowPlacement{600, 750, 6000, 4500}));
    // Saving while maximized or minimized must leave the earlier values standing: 40, 50, 400 and
    // 300 pixels, times 15.
    skin().showMaximized();
    skin().SavePlacement();
    skin().showMinimized();
    skin().SavePlacement();
    for (const QLatin1String &section : {prefs::kPreferences, prefs::kLastSafeConfiguration})
        EXPECT_EQ(ReadPlacement(kProgram, section, kDefaultPlacement), (WindowPlacement{600, 750, 6000, 4500}));
}

TEST_F(SkinWindow, TextsComeFromTunedecksLanguage)
{
    // Only two captions are translated. Item 3 has no entry here and must keep its built-in
    // English text.
    home.write(QStringLiteral("app/Francais.wlg"),
               "[PopUpMenu]\r\nPlaySong=&Jouer\r\n[Skin]\r\nUseWinampsSkin=Prendre l'habillage du lecteur\r\n");
    // Saved under prefs::kProgram, not the kProgram that holds the skin's name: the language is
    // read from the other program's settings.
    platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kLanguage, QStringLiteral("Francais.wlg"));
    start();
    EXPECT_EQ(skin().cp().ItemCaption(2), QStringLiteral("&Jouer"));
    EXPECT_EQ(skin().cp().ItemCaption(8), QStringLiteral("Prendre l'habillage du lecteur"));
    EXPECT_EQ(skin().cp().ItemCaption(3), QStringLiteral("Pa&use Song"));
    // Browser writes none of Tunedeck's settings.
    EXPECT_EQ(platform::settings::keys(prefs::kProgram, prefs::kPreferences), QStringList{prefs::kLanguage});
}

} // namespace
