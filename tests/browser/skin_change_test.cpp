// Start-up's choice of skin, the switch from the menu, the menu itself, and
// the switch or end that waits for a listing.
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "browser/frmbrowser.h"
#include "browser/skin_colors.h"
#include "browser_fixture.h"
#include "platform/ini.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "platform/unzip/cunzip.h"
#include "shell/ui/frmsplash.h"
#include "shell/ui/icon_popup_menu.h"

using namespace browser;
using browser_test::BrowserFixture;
using browser_test::PieceColor;
using browser_test::SkinNamed;
using browser_test::TestSkin;

namespace {

// Fixture for tests that run the whole program. Two settings decide the skin: the program's own
// and the one in the player's settings file. Tests set them before start(), then read the outcome
// from the state, the staging folder and the pixels of the frame.
class Skins : public BrowserFixture {
protected:
    // Returns nothing because ASSERT_TRUE can only be used in a void function. A failed write ends
    // this helper but not the test that called it.
    void setPlayerSkin(const QString &name)
    {
        ASSERT_TRUE(WritePlayerSkin(name));
    }
    void setOwnSkin(const QString &name)
    {
        platform::settings::save(kProgram, prefs::kPreferences, kSkin, name);
    }
    // Sorted by name, so that tests can compare the result with a fixed list.
    QStringList skinFiles() { return QDir(state().skinFolder.path()).entryList(QDir::Files, QDir::Name); }
    // The frame shows the test skin's pictures (true) or other ones.
    bool showsTestFrame() { return pixelAt(centreOf(SkinPiece::BottomLeft)) == PieceColor(SkinPiece::BottomLeft); }
    // Menu items are numbered from 1, so 0 means that no item has the key. ItemParent gives the
    // same 0 for an item at the top level.
    int itemOf(const QString &key)
    {
        for (int i = 1; i <= skin().cp().ItemCount(); ++i)
            if (skin().cp().ItemKey(i) == key)
                return i;
        return 0;
    }
};

// Each case is a full start and end of the program with one pair of settings. The text colour
// tells the skins apart: green is the built-in one, blue the player's, and red a test skin with
// its usual pledit.txt.
TEST_F(Skins, StartUpTakesOwnSkinElsePlayersElseTheBuiltInOne)
{
    makeSkin(SkinNamed(QStringLiteral("Own.wsz")));
    TestSkin player = SkinNamed(QStringLiteral("Player.wsz"));
    player.pleditText = QByteArray("[Text]\r\nNormal=#0000FF\r\n");
    makeSkin(player);
    makeSkin(SkinNamed(QStringLiteral("Other.wsz")));
    // An own skin that is set but unusable does not fall through to the player's: Gone.wsz with
    // Player.wsz available still gives an empty current skin and green text. The player's skin
    // counts only when the own setting is absent.
    struct Case {
        const char *own;
        const char *player;
        const char *current;
        QColor text;
        bool testFrame;
    } cases[] = {
        {"", "", "", QColor(0, 255, 0), false},
        {"", "Player.wsz", "Player.wsz", QColor(0, 0, 255), true},
        {"Own.wsz", "Player.wsz", "Own.wsz", QColor(255, 0, 0), true},
        // Skins that cannot be used give the built-in one, and the setting stays.
        {"Gone.wsz", "Player.wsz", "", QColor(0, 255, 0), false},
        {"../Skins/Own.wsz", "", "", QColor(0, 255, 0), false},
    };
    for (const Case &c : cases) {
        setPlayerSkin(QLatin1String(c.player));
        // An empty own name stands for no setting at all, so the key is removed rather than
        // written empty. Otherwise the value left by the previous case would stay.
        if (*c.own)
            setOwnSkin(QLatin1String(c.own));
        else
            platform::settings::remove(kProgram, prefs::kPreferences, kSkin);
        start();
        EXPECT_EQ(state().CurrentSkin, QLatin1String(c.current)) << c.own << c.player;
        EXPECT_EQ(state().NormalColor, c.text) << c.own << c.player;
        EXPECT_EQ(showsTestFrame(), c.testFrame) << c.own << c.player;
        EXPECT_EQ(setting(kSkin), *c.own ? QLatin1String(c.own) : QStringLiteral("<none>"));
        if (!c.testFrame) {
            // The built-in skin puts just its two text files into the staging folder, with no
            // pictures.
            EXPECT_EQ(skinFiles(), (QStringList{QStringLiteral("pledit.txt"), QStringLiteral("viscolor.txt")}));
        }
        EXPECT_TRUE(state().StartupDone);
        EXPECT_EQ(program->Splash(), nullptr);
        EXPECT_TRUE(skin().isVisible());
        // The program has to end before the next case, since the settings are read at the start.
        // Its end also removes its skin folder, which the check after the loop relies on.
        program.reset();
    }
    // Nothing but the skin folders was written into the cache, and those went with their programs.
    EXPECT_EQ(QDir(SkinCacheFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

// Start-up takes bad skins silently: no message is shown and the window still appears. The same
// archives chosen from a running program do bring a message, as SwitchingSkins shows.
TEST_F(Skins, BadSkinsNeverStopTheStart)
{
    std::vector<testing_support::ZipMember> many;
    // One entry more than the limit, so the archive as a whole is refused.
    for (int i = 0; i <= platform::kMaxArchiveEntries; ++i)
        many.push_back({QStringLiteral("f%1").arg(i), "x"});
    makeArchive(QStringLiteral("many-entries.wsz"), many);
    home.write(QStringLiteral("home/.local/share/tunekit/player/Skins/garbage.wsz"), QByteArray(100, 'g'));
    TestSkin noFrame = SkinNamed(QStringLiteral("NoFrame.wsz"));
    noFrame.frame = false;
    makeSkin(noFrame);
    makeArchive(QStringLiteral("BadBitmap.wsz"), {{QStringLiteral("mb.bmp"), "not a picture"},
                                                  {QStringLiteral("pledit.txt"), "[Text]\r\nNormal=#0000FF\r\n"}});
    // The first two archives cannot be used at all, so the current skin is empty and the text is
    // the built-in green. The other two unpack, so they count as the current skin and their own
    // text colour applies, although their frame picture is absent or unreadable.
    struct Case {
        const char *name;
        QString current;
        QColor text;
    } cases[] = {
        {"many-entries.wsz", QString(), QColor(0, 255, 0)},
        {"garbage.wsz", QString(), QColor(0, 255, 0)},
        // A skin without a usable frame picture keeps the built-in one, and its other files serve.
        {"NoFrame.wsz", QStringLiteral("NoFrame.wsz"), QColor(255, 0, 0)},
        {"BadBitmap.wsz", QStringLiteral("BadBitmap.wsz"), QColor(0, 0, 255)},
    };
    // Comparing two QImages takes the pixel format into account, so the built-in picture is
    // converted to RGB32 before it is compared with the window's.
    const QImage builtIn(QStringLiteral(":/skin/mb.bmp"));
    for (const Case &c : cases) {
        setOwnSkin(QLatin1String(c.name));
        start();
        EXPECT_EQ(state().CurrentSkin, c.current) << c.name;
        EXPECT_EQ(state().NormalColor, c.text) << c.name;
        EXPECT_EQ(skin().pctOrig(), builtIn.convertToFormat(QImage::Format_RGB32)) << c.name;
        EXPECT_TRUE(skin().isVisible()) << c.name;
        EXPECT_TRUE(dialogs.messages().isEmpty()) << c.name;
        program.reset();
    }
}

// Checks the menu's structure first, then clicks items in an order that matters: each "SetWinamp"
// click hands on whichever skin is in use at that moment.
TEST_F(Skins, TheMenuListsTheSkinsAndActs)
{
    for (const char *name : {"Alpha.wsz", "beta.WSZ", "Gamma.wsz"})
        makeSkin(SkinNamed(QLatin1String(name)));
    start();
    // The skin items carry the archive's name after "Sk_" and are sorted without regard to case. A
    // case-sensitive sort would put Gamma.wsz before beta.WSZ.
    EXPECT_EQ(skin().menuKeys(),
              (QStringList{QStringLiteral("fOptions"), QStringLiteral("Play"), QStringLiteral("Pause"),
                           QStringLiteral("Stop"), QStringLiteral("SkinGroup"), QStringLiteral("Skins"),
                           QStringLiteral("SetWinamp"), QStringLiteral("UseWinamp"), QStringLiteral("Sep"),
                           QStringLiteral("Sk_Alpha.wsz"), QStringLiteral("Sk_beta.WSZ"), QStringLiteral("Sk_Gamma.wsz"),
                           QStringLiteral("Browser"), QStringLiteral("About"), QStringLiteral("Quit")}));
    IconPopupMenu &cp = skin().cp();
    const int skinsItem = itemOf(QStringLiteral("Skins"));
    EXPECT_EQ(cp.ItemParent(itemOf(QStringLiteral("Sk_beta.WSZ"))), skinsItem);
    // The caption drops the extension, while the key keeps it because the click needs the
    // archive's full name.
    EXPECT_EQ(cp.ItemCaption(itemOf(QStringLiteral("Sk_beta.WSZ"))), QStringLiteral("beta"));
    EXPECT_EQ(cp.ItemCaption(itemOf(QStringLiteral("UseWinamp"))), QStringLiteral("Use Winamp's skin"));
    EXPECT_EQ(cp.ItemCaption(itemOf(QStringLiteral("fOptions"))), QStringLiteral("-Control Options"));
    EXPECT_EQ(cp.ItemCaption(itemOf(QStringLiteral("Quit"))), QStringLiteral("&Quit"));
    EXPECT_EQ(cp.ItemIcon(itemOf(QStringLiteral("Quit"))), skin().Mns().indexOf(QStringLiteral("Quit")));
    EXPECT_EQ(cp.ItemParent(itemOf(QStringLiteral("Quit"))), 0);
    skin().LogoDraw();
    EXPECT_GT(skin().picSideBar().height(), 100);

    // "Set Winamp's skin" with the built-in skin in use writes an empty skin.
    setPlayerSkin(QStringLiteral("Alpha.wsz"));
    skin().cp_Click(itemOf(QStringLiteral("SetWinamp")));
    EXPECT_EQ(platform::ini::value(PlayerSettingsFile(), QStringLiteral("Winamp"), QStringLiteral("skin"),
                                   QStringLiteral("<none>")),
              QString());
    // A skin item switches to its archive; then "Set Winamp's skin" hands it on.
    skin().cp_Click(itemOf(QStringLiteral("Sk_beta.WSZ")));
    EXPECT_EQ(state().CurrentSkin, QStringLiteral("beta.WSZ"));
    EXPECT_EQ(setting(kSkin), QStringLiteral("beta.WSZ"));
    skin().cp_Click(itemOf(QStringLiteral("SetWinamp")));
    EXPECT_EQ(ReadPlayerSkin(), QStringLiteral("beta.WSZ"));
    // "About" shows the about box; "Quit" ends the program.
    skin().cp_Click(itemOf(QStringLiteral("About")));
    ASSERT_NE(program->AboutBox(), nullptr);
    EXPECT_TRUE(program->AboutBox()->isVisible());
    skin().cp_Click(itemOf(QStringLiteral("Quit")));
    // The end of the program is awaited through the event loop rather than expected straight after
    // the click.
    EXPECT_TRUE(testing_support::runEventsUntil([&] { return ended == 1; }, 2000));
}

// The cases run one after another in a single program, so their order matters: what a refused skin
// must leave alone is what the last accepted one set. Good.wsz therefore comes first, and the
// refusals after it expect its setting, colour and font.
TEST_F(Skins, SwitchingSkins)
{
    makeSkin(SkinNamed(QStringLiteral("Good.wsz")));
    TestSkin noFrame = SkinNamed(QStringLiteral("NoFrame.wsz"));
    noFrame.frame = false;
    // Both the blue text and Helvetica differ from the values of Good.wsz, so anything taken over
    // from this refused skin would show.
    noFrame.pleditText = QByteArray("[Text]\r\nNormal=#0000FF\r\nFont=Helvetica\r\n");
    makeSkin(noFrame);
    TestSkin noPledit = SkinNamed(QStringLiteral("NoPledit.wsz"));
    noPledit.pledit = false;
    makeSkin(noPledit);
    // A single member one byte over the size limit. It is named mb.bmp, so the archive is not
    // refused for lacking a frame picture.
    std::vector<testing_support::ZipMember> huge{{QStringLiteral("mb.bmp"), QByteArray(int(platform::kMaxMemberBytes) + 1, 0)}};
    makeArchive(QStringLiteral("huge-member.wsz"), huge);
    home.write(QStringLiteral("home/.local/share/tunekit/player/Skins/garbage.wsz"), QByteArray(100, 'g'));
    TestSkin players = SkinNamed(QStringLiteral("Players.wsz"));
    // This pledit.txt names no font, which is why the case that takes this skin expects Arial and
    // not the Courier of the other test skins.
    players.pleditText = QByteArray("[Text]\r\nNormal=#00FFFF\r\n");
    makeSkin(players);

    struct Case {
        const char *name; // "" for the player's skin
        const char *playerSkin;
        QStringList messages;
        bool taken;
        const char *setting;
        QColor text;
        const char *font; // the list font, in the catalogue window's views and the address alike
    } cases[] = {
        {"Good.wsz", "", {}, true, "Good.wsz", QColor(255, 0, 0), "Courier"},
        // NoFrame.wsz names a font of its own: refused, it gives neither its colours nor its font.
        {"NoFrame.wsz", "", {QStringLiteral("This skin has no Browser's images.")}, false, "Good.wsz", QColor(255, 0, 0),
         "Courier"},
        {"huge-member.wsz", "", {QStringLiteral("This skin archive cannot be used.")}, false, "Good.wsz",
         QColor(255, 0, 0), "Courier"},
        // An archive that cannot be read, or is no longer there: one message, the skin in use stays.
        {"garbage.wsz", "", {QStringLiteral("This skin archive cannot be used.")}, false, "Good.wsz",
         QColor(255, 0, 0), "Courier"},
        {"Missing.wsz", "", {QStringLiteral("This skin archive cannot be used.")}, false, "Good.wsz",
         QColor(255, 0, 0), "Courier"},
        {"NoPledit.wsz", "", {QStringLiteral("This skin has no PlayList's images.")}, true, "NoPledit.wsz",
         QColor(255, 0, 0), "Courier"},
        {"Good.wsz", "", {}, true, "Good.wsz", QColor(255, 0, 0), "Courier"}, // the skin in use, again
        {"", "Players.wsz", {}, true, "<none>", QColor(0, 255, 255), "Arial"},
        {"", "", {}, true, "<none>", QColor(0, 255, 0), "Arial"}, // the player names none: the built-in skin
    };
    start();
    for (const Case &c : cases) {
        setPlayerSkin(QLatin1String(c.playerSkin));
        // State before the switch, compared afterwards: a refused skin must leave all of it as it
        // was, and an accepted one must replace the folder.
        const QString before = state().skinFolder.path();
        const QString currentBefore = state().CurrentSkin;
        const QImage pledit = skin().pctPledit();
        frmBrowser *catalogue = skin().CatalogueWindow();
        // Messages are let through and recorded instead of being scripted. The count taken before
        // the switch marks where this case's own messages begin.
        dialogs.allowUnscriptedMessages();
        const size_t shown = dialogs.prompts().size();
        skin().ChangeSkin(QLatin1String(c.name));
        QStringList messages;
        for (size_t i = shown; i < dialogs.prompts().size(); ++i)
            messages << dialogs.prompts()[i].text;
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(setting(kSkin), QLatin1String(c.setting)) << c.name;
        EXPECT_EQ(state().NormalColor, c.text) << c.name;
        EXPECT_EQ(state().SkinFontName, QLatin1String(c.font)) << c.name;
        EXPECT_EQ(skin().CatalogueWindow()->TV().font().family(), QLatin1String(c.font)) << c.name;
        EXPECT_EQ(skin().CatalogueWindow()->LV().font().family(), QLatin1String(c.font)) << c.name;
        EXPECT_EQ(skin().lblAddress()->font().family(), QLatin1String(c.font)) << c.name;
        if (c.taken) {
            // An accepted skin gets a new staging folder and the old one is deleted. This holds
            // even for choosing the skin in use again, which unpacks it afresh.
            EXPECT_NE(state().skinFolder.path(), before) << c.name;
            EXPECT_FALSE(QFileInfo::exists(before)) << c.name;
            EXPECT_EQ(state().CurrentSkin, *c.name ? QLatin1String(c.name) : QLatin1String(c.playerSkin)) << c.name;
            // The catalogue window was loaded anew, inside the frame.
            EXPECT_NE(skin().loadedCatalogueWindow(), nullptr);
            EXPECT_EQ(skin().loadedCatalogueWindow()->parentWidget(), skin().pctContainer());
            EXPECT_TRUE(skin().loadedCatalogueWindow()->isVisible());
        } else {
            // The same folder and the same window object as before: a refusal must come before
            // anything is unloaded, not be repaired by loading the old skin again.
            EXPECT_EQ(state().skinFolder.path(), before) << c.name;
            EXPECT_EQ(state().CurrentSkin, currentBefore) << c.name;
            EXPECT_EQ(skin().CatalogueWindow(), catalogue) << c.name;
            EXPECT_EQ(skin().pctPledit(), pledit) << c.name;
        }
        if (QLatin1String(c.name) == QLatin1String("NoPledit.wsz")) {
            EXPECT_EQ(skin().pctPledit(), pledit); // the previous scroll-bar pieces stay
        }
    }
    // The refused ones left nothing behind in the cache: only the skin folder in use is there.
    EXPECT_EQ(QDir(SkinCacheFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// A listing lets the event loop run; what would unload the catalogue window
// under it (a skin switch, the program's end) waits until it is over.
TEST_F(Skins, ASwitchOrAnEndAskedForDuringAListingWaitsUntilItIsOver)
{
    // Good.wsz is the skin in use and Other.wsz the one to switch to. The blue text of the latter
    // shows later that the switch took place.
    makeSkin(SkinNamed(QStringLiteral("Good.wsz")));
    TestSkin other = SkinNamed(QStringLiteral("Other.wsz"));
    other.pleditText = QByteArray("[Text]\r\nNormal=#0000FF\r\n");
    makeSkin(other);
    // Enough rows under one album for the listing to let events through while it runs.
    ASSERT_TRUE(testing_support::addRows(catalogue, testing_support::numberedRows(200)));
    const QString album = QStringLiteral("~ALBUM"); // every row shares the album

    // Each case pairs a request with the test for its completion. The lambdas look up the window
    // and the state when they are called, so they work on the program started for their own case.
    struct Case {
        const char *name;
        std::function<void()> ask;
        std::function<bool()> done;
    } cases[] = {
        {"skin item",
         [&] { skin().cp_Click(itemOf(QStringLiteral("Sk_Other.wsz"))); },
         [&] { return state().CurrentSkin == QStringLiteral("Other.wsz"); }},
        {"player's skin",
         [&] { skin().cp_Click(itemOf(QStringLiteral("UseWinamp"))); },
         [&] { return state().CurrentSkin == QStringLiteral("Other.wsz"); }},
        {"window closed", [&] { skin().close(); }, [&] { return ended == 1; }},
        {"exit button",
         [&] {
             mouse(skin().lblExit(), QEvent::MouseButtonPress, {3, 3});
             mouse(skin().lblExit(), QEvent::MouseButtonRelease, {3, 3});
         },
         [&] { return ended == 1; }},
        {"quit item", [&] { skin().cp_Click(itemOf(QStringLiteral("Quit"))); }, [&] { return ended == 1; }},
    };
    for (const Case &c : cases) {
        // Both settings are written anew for each case, since an earlier switch may have changed
        // them. With the player's skin set to Other.wsz, the skin item and the player's-skin item
        // lead to the same result.
        setOwnSkin(QStringLiteral("Good.wsz"));
        setPlayerSkin(QStringLiteral("Other.wsz"));
        // The counter is reset so that an end in an earlier case does not count as this one's.
        ended = 0;
        start();
        frmBrowser *catalogueWindow = skin().CatalogueWindow();
        ASSERT_TRUE(catalogueWindow->TV().selectNode(album));

        // The starting values are the failing ones: if the timer never fires, each of the three
        // flags fails its check.
        bool asked = false;
        bool busyWhenAsked = false;
        bool doneAtOnce = true;
        // A zero timer fires the next time events are processed. Nothing processes events between
        // here and the node click, so the request arrives in the middle of the listing.
        QTimer::singleShot(0, &skin(), [&] {
            asked = true;
            busyWhenAsked = catalogueWindow->busy();
            c.ask();
            // Events run further within the listing: the request still waits.
            QCoreApplication::processEvents();
            // A different or missing catalogue window counts as done too, because unloading it
            // under the running listing is just what must not happen.
            doneAtOnce = c.done() || skin().loadedCatalogueWindow() != catalogueWindow;
        });
        // The signal calls its slot directly, so the listing is over when this line returns. If
        // the timer has not fired by then, the case has tested nothing, hence the ASSERT that
        // follows.
        Q_EMIT catalogueWindow->TV().nodeClick(album);
        ASSERT_TRUE(asked) << c.name << ": the listing let no event through";
        EXPECT_TRUE(busyWhenAsked) << c.name;
        EXPECT_FALSE(doneAtOnce) << c.name;
        // The listing ran to its end in the window it started in.
        EXPECT_EQ(skin().loadedCatalogueWindow(), catalogueWindow) << c.name;
        // The full 200 rows show that the waiting request did not cut the listing short.
        EXPECT_EQ(catalogueWindow->LV().rows().count(), 200) << c.name;
        EXPECT_FALSE(catalogueWindow->busy()) << c.name;

        // Once the listing is over, the request has to be carried out by the event loop without
        // being asked for again.
        EXPECT_TRUE(testing_support::runEventsUntil(c.done, 5000)) << c.name;
        // The count tells the two kinds of request apart: a switch leaves the program running with
        // a visible catalogue window, while an end takes the skin window away.
        if (ended == 0) {
            EXPECT_EQ(state().NormalColor, QColor(0, 0, 255)) << c.name;
            ASSERT_NE(skin().loadedCatalogueWindow(), nullptr) << c.name;
            EXPECT_TRUE(skin().loadedCatalogueWindow()->isVisible()) << c.name;
        } else {
            EXPECT_EQ(program->SkinWindow(), nullptr) << c.name;
        }
        // Needed after the switches, whose program is still running. The next case starts its own.
        program.reset();
    }
}

} // namespace
