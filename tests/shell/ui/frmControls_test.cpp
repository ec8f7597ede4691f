// The song controls against a fake Audacious on a private bus: the buttons a
// player status enables and what they send, the position bar following the
// player, and a move of the bar (a thumb dragged, a page step, a real drag on
// the X server) that stops the player and plays from the new point, asked
// again when a player still opening the song lost the seek.
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/player/dbus_player.h"
#include "shell/playing_time.h"
#include "shell/translation.h"
#include "shell/ui/frmControls.h"
#include "shell/ui/media_icons.h"
#include "shell/winamp.h"
#include "support/fake_services.h"
#include "support/printers.h"
#include "support/private_bus.h"
#include "support/screen.h"
#include "support/temp_home.h"

using namespace Qt::StringLiterals;
using testing_support::AudaciousState;
using testing_support::FakeAudacious;
using testing_support::ServiceHost;

namespace {

// Joins the window to the fake player over the private bus. Each test starts with a song of 200
// seconds, 65 seconds in, and calls the timer handlers directly where waiting for the timers would
// be slow or uncertain.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs; resetting pointers
        // that were never filled does no harm.
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        client = bus.connect(u"client"_s);
        remote = std::make_unique<platform::player::DBusPlayer>(client);
        scope = std::make_unique<platform::player::PlayerScope>(*remote);
        host = std::make_unique<ServiceHost>(bus, u"audacious"_s);
        fake = new FakeAudacious;
        ASSERT_TRUE(host->publish(fake, u"/org/atheme/audacious"_s));
        // The name is taken only after the object is published, so whoever finds the name on the
        // bus finds the player behind it.
        ASSERT_TRUE(host->own(u"org.atheme.audacious"_s));
        playing(65000, 200);
        ASSERT_TRUE(FindWinamp());
        window = std::make_unique<frmControls>(time);
    }
    void TearDown() override
    {
        // Taken down from the user to the used: the window first, then the scope, which was built
        // on remote, then remote itself, and the fake's host last.
        window.reset();
        scope.reset();
        remote.reset();
        host.reset();
    }

    // Mind the units: the position is in milliseconds, the length in whole seconds.
    void playing(uint ms, int seconds)
    {
        fake->with([&](AudaciousState &s) {
            s.status = u"playing"_s;
            s.time = ms;
            s.uris = {u"file:///music/song.mp3"_s};
            s.titles = {u"Song"_s};
            s.seconds = {seconds};
            s.position = 0;
        });
    }
    // The transport calls the player received, in order.
    QStringList transport()
    {
        const QStringList calls = fake->with([](AudaciousState &s) { return s.calls; });
        QStringList out;
        for (const QString &c : calls) {
            // Keeps these five calls and drops anything else recorded, so that tests can compare
            // complete lists.
            if (QStringList({u"Reverse"_s, u"Play"_s, u"Pause"_s, u"Stop"_s, u"Advance"_s}).contains(c))
                out << c;
        }
        return out;
    }
    QList<qint64> seeks() { return fake->with([](AudaciousState &s) { return s.seeks; }); }
    // Clears only the two logs; the song, its position and its status stay as they are.
    void forget() { fake->with([](AudaciousState &s) { s.calls.clear(), s.seeks.clear(); }); }

    QScrollBar *bar() const { return window->HScroll(); }
    // The option is filled by hand because the scroll bar's own initStyleOption is protected.
    // Range, page step and position together decide where the style puts the thumb. The result is
    // in the bar's coordinates.
    QPoint thumbCentre() const
    {
        QStyleOptionSlider opt;
        opt.initFrom(bar());
        opt.subControls = QStyle::SC_All;
        opt.orientation = Qt::Horizontal;
        opt.state |= QStyle::State_Horizontal;
        opt.minimum = bar()->minimum();
        opt.maximum = bar()->maximum();
        opt.sliderPosition = bar()->sliderPosition();
        opt.sliderValue = bar()->value();
        opt.singleStep = bar()->singleStep();
        opt.pageStep = bar()->pageStep();
        return bar()->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar()).center();
    }
    // Qt's move events name no causing button, only the ones held. The held buttons are those
    // after the event, so a release passes none. sendEvent returns once the bar has handled it, so
    // results can be checked at once.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent e(type, at, bar()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
        QApplication::sendEvent(bar(), &e);
    }

    testing_support::TempHome home;
    testing_support::PrivateBus bus;
    // QDBusConnection has no default constructor, so this is a placeholder until SetUp assigns the
    // real connection.
    QDBusConnection client{QString()};
    std::unique_ptr<platform::player::DBusPlayer> remote;
    std::unique_ptr<platform::player::PlayerScope> scope;
    std::unique_ptr<ServiceHost> host;
    FakeAudacious *fake = nullptr;
    PlayerPlayingTime time;
    std::unique_ptr<frmControls> window;
};

} // namespace

TEST_F(ControlsTest, EachPlayerStatusEnablesTheButtonsThatMakeSense)
{
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(window->cmdSong(i)->isEnabled()) << "before the first status, button " << i;
        EXPECT_FALSE(window->cmdSong(i)->icon().isNull()) << i;
    }
    // Character i of the string stands for button i: "P-PPP" at status 2 means that all but button
    // 1 can be pressed.
    const struct {
        int status;
        const char *enabled; // previous, play, pause, stop, next
    } cases[] = {{0, "-----"}, {1, "-P---"}, {2, "P-PPP"}, {4, "PP-PP"}, {3, "-----"}, {-1, "-----"}};
    // One window goes through all the rows, so each status must also undo what the one before it
    // enabled.
    for (const auto &c : cases) {
        window->BStatus(c.status);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(window->cmdSong(i)->isEnabled(), c.enabled[i] == 'P') << c.status << " button " << i;
        EXPECT_TRUE(window->cmdShuffle()->isEnabled()) << c.status;
        EXPECT_TRUE(bar()->isEnabled()) << c.status;
    }
    // The catalogue's poll reaches the window through the slot.
    QMetaObject::invokeMethod(window.get(), "BStatus", Q_ARG(int, 2));
    EXPECT_FALSE(window->cmdSong(1)->isEnabled());
}

TEST_F(ControlsTest, TheButtonsDriveThePlayer)
{
    // No status enables both Play and Pause, and a click on a disabled button does nothing. Status
    // 4 therefore serves the first four clicks and status 2 the Pause, which is why Pause comes
    // last in the list.
    window->BStatus(4);
    for (int i : {0, 1, 3, 4})
        QTest::mouseClick(window->cmdSong(i), Qt::LeftButton);
    window->BStatus(2);
    QTest::mouseClick(window->cmdSong(2), Qt::LeftButton);
    EXPECT_EQ(transport(), QStringList({u"Reverse"_s, u"Play"_s, u"Stop"_s, u"Advance"_s, u"Pause"_s}));
    QTest::mouseClick(window->cmdShuffle(), Qt::LeftButton);
    EXPECT_TRUE(fake->with([](AudaciousState &s) { return s.shuffle; }));
}

TEST_F(ControlsTest, TheBarShowsWholeSecondsOfTheSong)
{
    // Halves go to the even second: 65.5 becomes 66, and so does 66.5. A song of no length leaves
    // the bar with a range of 0 to 0.
    const struct {
        uint ms;
        int seconds;
        int max;
        int value;
    } cases[] = {
        {65000, 200, 200, 65}, {65500, 200, 200, 66}, {66500, 200, 200, 66},
        {7199600, 7200, 7200, 7200}, // a two-hour song
        {0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        playing(c.ms, c.seconds);
        window->tmrUpdate_Timer();
        EXPECT_EQ(bar()->maximum(), c.max) << c.ms;
        EXPECT_EQ(bar()->value(), c.value) << c.ms;
    }
    EXPECT_TRUE(window->tmrUpdate()->isActive());
    EXPECT_EQ(window->tmrUpdate()->interval(), 1000);
    EXPECT_TRUE(transport().isEmpty()) << "following the player sends it nothing";
}

TEST_F(ControlsTest, ADraggedThumbStopsThePlayerAndPlaysFromWhereItIsLetGo)
{
    // Shown first so that the bar has its final size; the place of the thumb is worked out from
    // it.
    window->show();
    window->tmrUpdate_Timer();
    ASSERT_EQ(bar()->value(), 65);
    forget();

    const QPoint from = thumbCentre();
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A press beside the thumb would be a page step instead of a drag, so this makes sure the
    // thumb was hit.
    ASSERT_TRUE(bar()->isSliderDown());
    for (int step = 1; step <= 3; ++step)
        mouse(QEvent::MouseMove, from + QPoint(20 * step, 0), Qt::LeftButton);
    // How many seconds 60 pixels make depends on the style and the bar's width, so the value is
    // read here and not fixed.
    const int dropped = bar()->value();
    ASSERT_GT(dropped, 65);
    EXPECT_EQ(transport(), QStringList({u"Stop"_s})) << "the player stops once while the thumb moves";

    // A held thumb stays where the user holds it, however long.
    window->tmrUpdate_Timer();
    window->tmrStopDragging_Timer();
    EXPECT_EQ(bar()->value(), dropped);
    EXPECT_TRUE(seeks().isEmpty());

    // Let go where the last move ended, 60 pixels on, so the release itself does not shift the
    // thumb.
    mouse(QEvent::MouseButtonRelease, from + QPoint(60, 0), Qt::NoButton);
    EXPECT_EQ(transport(), QStringList({u"Stop"_s, u"Play"_s}));
    // The bar counts seconds and the seek milliseconds: a thumb dropped at 120 asks for 120000.
    EXPECT_EQ(seeks(), QList<qint64>({qint64(dropped) * 1000}));

    // Afterwards the bar follows the player again, and nothing more is sent.
    playing(uint(dropped) * 1000 + 1000, 200);
    window->tmrUpdate_Timer();
    window->tmrStopDragging_Timer();
    EXPECT_EQ(bar()->value(), dropped + 1);
    EXPECT_EQ(transport(), QStringList({u"Stop"_s, u"Play"_s}));
    EXPECT_EQ(seeks().size(), 1);
}

TEST_F(ControlsTest, AMoveWithoutTheThumbPlaysOnceTheBarIsStill)
{
    window->tmrUpdate_Timer();
    forget();
    // These actions move the bar with no thumb held, so no release marks the end of the move. The
    // short timer does that instead.
    bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The page step and the single step add 11 seconds to 65. Two moves, yet the player is stopped
    // only once.
    EXPECT_EQ(bar()->value(), 76);
    EXPECT_EQ(transport(), QStringList({u"Stop"_s}));
    EXPECT_TRUE(window->tmrStopDragging()->isActive());
    EXPECT_EQ(window->tmrStopDragging()->interval(), 250);

    window->tmrUpdate_Timer();
    // The player still reports 65 seconds here, which would pull the bar back if the waiting move
    // did not come first.
    EXPECT_EQ(bar()->value(), 76) << "the player's position does not undo the move";

    window->tmrStopDragging_Timer();
    EXPECT_FALSE(window->tmrStopDragging()->isActive());
    EXPECT_EQ(transport(), QStringList({u"Stop"_s, u"Play"_s}));
    EXPECT_EQ(seeks(), QList<qint64>({76000}));
    // With no move waiting, the handler must send nothing, so the seek count stays at 1.
    window->tmrStopDragging_Timer();
    EXPECT_EQ(seeks().size(), 1);
}

TEST_F(ControlsTest, TextsComeFromTheLanguageFile)
{
    EXPECT_EQ(window->windowTitle(), u"Song's controls"_s);
    EXPECT_EQ(window->cmdSong(1)->toolTip(), u"Play the current song"_s);
    // The literal is split after \xA4 because a hex escape takes in every hex digit that follows,
    // and the c of "chstes" is one.
    SetLanguageFilePath(home.write(u"app/Deutsch.wlg"_s, "[SongControls]\nShuffle=Zufall\n"
                                                           "SongControls=Steuerung\nNextSong=N\xC3\xA4" "chstes\n"));
    window->Translate();
    // The path is set outside the window, so it is put back for later tests. The texts already
    // translated stay.
    SetLanguageFilePath(QString());
    EXPECT_EQ(window->cmdShuffle()->text(), u"Zufall"_s);
    EXPECT_EQ(window->windowTitle(), u"Steuerung"_s);
    EXPECT_EQ(window->cmdSong(4)->toolTip(), u"Nächstes"_s);
    // The file has no entry for this button, so its built-in English text remains.
    EXPECT_EQ(window->cmdSong(0)->toolTip(), u"Previous Song"_s);
}

TEST(MediaIcons, EveryButtonHasAPictureEvenWithoutATheme)
{
    for (MediaIcon icon : {MediaIcon::Previous, MediaIcon::Play, MediaIcon::Pause, MediaIcon::Stop, MediaIcon::Next,
                           MediaIcon::TestTimes, MediaIcon::Save}) {
        EXPECT_FALSE(BuiltInMediaIcon(icon).isNull());
        EXPECT_FALSE(MediaIconFor(icon).isNull());
        // An icon that is not null can still draw nothing, so it is also rendered at 16 by 16.
        EXPECT_FALSE(BuiltInMediaIcon(icon).pixmap(16, 16).toImage().isNull());
    }
    EXPECT_NE(BuiltInMediaIcon(MediaIcon::Play).pixmap(16, 16).toImage(),
              BuiltInMediaIcon(MediaIcon::Pause).pixmap(16, 16).toImage());
}

TEST_F(ControlsTest, AThumbDraggedOnScreenPlaysOnFromWhereItIsLetGo)
{
    testing_support::ScreenInput input;
    ASSERT_TRUE(input.connected());
    window->resize(330, 90);
    ASSERT_TRUE(testing_support::showOnScreen(window.get()));
    // The player loses a seek asked for while it is still opening the song.
    fake->with([](AudaciousState &s) { s.startMs = 150; });
    // Each round starts 5 seconds later and drags 7 pixels further: round 3 starts at 35 seconds
    // and moves 61 pixels.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        playing(uint(20 + 5 * i) * 1000, 200);
        // Brings the bar to the new position before the thumb is looked up; otherwise the drag
        // would start from the last round's place.
        window->tmrUpdate_Timer();
        testing_support::settleScreen();
        forget();
        const QPoint from = bar()->mapToGlobal(thumbCentre());
        input.drag(from, from + QPoint(40 + 7 * i, 0), 6);
        const int letGo = bar()->value();
        ASSERT_GT(letGo, 20 + 5 * i);
        // Longer than the 1000 ms update and the 250 ms wait, so both timers have had their chance
        // to disturb the result.
        QTest::qWait(1300); // the bar's own update comes in between
        EXPECT_EQ(fake->with([](AudaciousState &s) { return s.time; }), uint(letGo) * 1000)
            << "the song plays from where the thumb was let go, not from its start";
        EXPECT_EQ(bar()->value(), letGo);
        EXPECT_EQ(transport(), QStringList({u"Stop"_s, u"Play"_s}));
        EXPECT_FALSE(seeks().isEmpty());
        // A seek lost during the 150 ms of opening is asked for again, so up to three are fine,
        // while Play must still be sent just once.
        EXPECT_LE(seeks().size(), 3);
    }
}
