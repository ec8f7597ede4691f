/*
 * Tests the preferences window frmPref from loading through Apply, Ok and Cancel to translation,
 * against a temporary home and settings store. The fixture saves a music folder and then reads
 * AppSettings from the store, so both start out in agreement. Tests change the window's controls,
 * press a button, and compare three places: the stored settings, the AppSettings object the window
 * was given, and the signals it emits towards the catalogue window. Requests records those signals
 * as text so that their order can be compared as one list.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "shell/ui/frmPref.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

using testing_support::ScriptedDialogs;
using testing_support::TempHome;

namespace {

QString setting(const char *key)
{
    return platform::settings::get(prefs::kProgram, prefs::kPreferences, QString::fromLatin1(key), QStringLiteral("<none>"));
}

// What the catalogue window was asked, in order.
class Requests {
public:
    // The connected lambdas hold this, so the recorder must stay where it was built for as long as
    // the window may emit. A copy would receive nothing.
    explicit Requests(frmPref &window)
    {
        QObject::connect(&window, &frmPref::ListRefreshRequested, [this](bool progress) {
            asked << QStringLiteral("ListRefresh(%1)").arg(progress ? QStringLiteral("true") : QStringLiteral("false"));
        });
        QObject::connect(&window, &frmPref::LoadTreeViewRequested,
                         [this](const QString &key) { asked << QStringLiteral("LoadTreeView(%1)").arg(key); });
        QObject::connect(&window, &frmPref::TreeAndListEnableRequested, [this] { asked << QStringLiteral("Enable"); });
    }
    QStringList asked;
};

// Holds a home folder with music files, a dialog script, and the settings object that the windows
// under test read and update.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "Music" and "music" are two separate folders, which takes a case-sensitive file system.
        // The Apply test switches between them to show that letter case alone counts as a change
        // of folder.
        for (const char *folder : {"Music/Rock", "Music/Jazz", "music", "Elsewhere/Deep"})
            QDir().mkpath(home.home() + u'/' + QString::fromLatin1(folder));
        home.write(QStringLiteral("home/Music/Rock/Song.mp3"), "x");
        home.write(QStringLiteral("home/Music/Rock/.hidden.mp3"), "x");
        home.write(QStringLiteral("home/Music/Rock/Cover.JPG"), "x");
        // Saved before ReadAppSettings runs, so that settings.MP3Directory starts as the music
        // folder; later checks use that as the value before any change.
        platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory, music());
        settings = ReadAppSettings();
    }
    QString music() const { return home.home() + QStringLiteral("/Music"); }
    void typePath(frmPref &window, const QString &path)
    {
        // setText alone does not count as finishing an edit in Qt. The Return key is what makes
        // the window take the path.
        window.txtPath->setText(path);
        QTest::keyClick(window.txtPath, Qt::Key_Return);
    }

    TempHome home;
    ScriptedDialogs dialogs;
    AppSettings settings;
};

TEST_F(Preferences, OpensOnTheSavedFolderOrTheHomeFolder)
{
    // saved is what the store holds, and opened is where the window must start. The relative
    // "Music" is refused even though the home folder has a folder of that name; it falls back to
    // home as a missing folder does.
    struct Case { const char *name; QString saved; QString opened; };
    const Case cases[] = {
        {"saved folder", music() + QStringLiteral("/Rock"), music() + QStringLiteral("/Rock")},
        {"missing folder", home.home() + QStringLiteral("/Gone"), home.home()},
        {"a file, no folder", music() + QStringLiteral("/Rock/Song.mp3"), home.home()},
        {"a relative path", QStringLiteral("Music"), home.home()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window takes its folder from the store as it is built. settings still names the
        // music folder here, yet the first case opens on Rock, so the save must come before the
        // constructor.
        platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory, c.saved);
        frmPref window(settings);
        EXPECT_EQ(window.DirListPath(), c.opened);
        EXPECT_EQ(window.txtPath->text(), c.opened);
        // The path, the text box and the tree selection are three views of one choice and must
        // agree, after a fallback as well.
        EXPECT_EQ(cDirTree::Key(window.DirTree().SelectedNode()), c.opened);
    }
    platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory, music() + QStringLiteral("/Rock"));
    frmPref window(settings);
    // Every regular file of the folder, hidden ones too.
    QStringList files;
    for (int i = 0; i < window.LV()->topLevelItemCount(); ++i)
        files << window.LV()->topLevelItem(i)->text(0);
    EXPECT_EQ(files, (QStringList{QStringLiteral(".hidden.mp3"), QStringLiteral("Cover.JPG"), QStringLiteral("Song.mp3")}));
    // The fallbacks to the home folder happen without a message.
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(Preferences, ApplyAsksTheCatalogueWindowInOrder)
{
    // asked is the full list of requests in order. A changed folder asks for a list refresh, then
    // a tree load with an empty key, then one load for each changed grouping; Enable comes last
    // and is sent even when nothing changed.
    struct Case {
        const char *name;
        std::function<void(frmPref &)> change;
        QStringList asked;
    };
    const QString rock = music() + QStringLiteral("/Rock");
    const Case cases[] = {
        {"unchanged", [](frmPref &) {}, {QStringLiteral("Enable")}},
        {"one grouping", [](frmPref &w) { w.LoadTreeOpt[2]->setChecked(false); },
         {QStringLiteral("LoadTreeView(Album)"), QStringLiteral("Enable")}},
        {"folder with a grouping",
         [&](frmPref &w) {
             typePath(w, rock);
             w.LoadTreeOpt[7]->setChecked(false);
             w.chkDeleteTable->setChecked(true);
         },
         {QStringLiteral("ListRefresh(false)"), QStringLiteral("LoadTreeView()"),
          QStringLiteral("LoadTreeView(ArtistAndAlbum)"), QStringLiteral("Enable")}},
        {"folder in other letter case",
         [&](frmPref &w) { typePath(w, home.home() + QStringLiteral("/music")); },
         {QStringLiteral("ListRefresh(false)"), QStringLiteral("LoadTreeView()"), QStringLiteral("Enable")}},
        {"the same folder spelt with a trailing slash", [&](frmPref &w) { typePath(w, music() + u'/'); },
         {QStringLiteral("Enable")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the saved folder and settings back before each case. It does not reset the
        // groupings: option 2, turned off by the second case, stays off. The third case therefore
        // switches a different one, 7, so that there is a change to report.
        SetUp();
        frmPref window(settings);
        Requests requests(window);
        c.change(window);
        // Starts as true so that cases without a refresh pass. When a refresh is asked for, the
        // check runs inside the signal: the new folder and delete flag must already be in
        // settings, because whoever receives the signal would work from them.
        bool refreshedWithNewSettings = true;
        QObject::connect(&window, &frmPref::ListRefreshRequested, [&] {
            refreshedWithNewSettings = settings.MP3Directory == window.DirListPath() && settings.DeleteBeforeAppend
                                                                                              == window.chkDeleteTable->isChecked();
        });
        QTest::mouseClick(window.cmdApply, Qt::LeftButton);
        EXPECT_EQ(requests.asked, c.asked);
        EXPECT_TRUE(refreshedWithNewSettings);
        EXPECT_TRUE(window.cmdApply->isEnabled() && window.cmdOK->isEnabled() && window.cmdCancel->isEnabled());
        // Every setting the window shows is written.
        EXPECT_EQ(setting("MP3 Directory"), window.DirListPath());
        // settings takes the new folder only when a refresh was asked for. With
        // "LoadTreeView(Album)" first in the list, or "Enable" alone, it must still be the music
        // folder. The size test comes first, so a list holding only "Enable" is settled without
        // looking at its text.
        EXPECT_EQ(settings.MP3Directory, c.asked.size() > 1 && c.asked[0].startsWith(QLatin1String("ListRefresh"))
                                             ? window.DirListPath()
                                             : music());
        for (int i = 0; i < frmPref::kGroupings; ++i) {
            // Each grouping is stored under the common prefix followed by the box's Tag property,
            // so the tag and not the translated caption decides the key.
            const QString tag = window.LoadTreeOpt[i]->property("Tag").toString();
            EXPECT_EQ(platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kLoadPrefix + tag),
                      FlagText(window.LoadTreeOpt[i]->isChecked()));
            EXPECT_EQ(settings.LoadGroup[size_t(i)], window.LoadTreeOpt[i]->isChecked());
        }
        for (const char *key : {"RefreshAtStartUp", "Back Up Files", "Update DB after editing",
                                "Show Lyrics automatically", "Delete Before Append", "AutoCheckNewerVersion"})
            EXPECT_NE(setting(key), QStringLiteral("<none>")) << key;
    }
}

TEST_F(Preferences, ChecksTakeEffectInSettingsAndInUse)
{
    frmPref window(settings);
    // The starting states are checked first, so the opposite values found after Ok must come from
    // this window.
    EXPECT_TRUE(window.chkDoBackUp->isChecked());
    EXPECT_FALSE(window.chkAutoCheck->isChecked());
    window.chkDoBackUp->setChecked(false);
    window.chkAutoCheck->setChecked(true);
    window.chkAutoShow->setChecked(false);
    window.Reload->setChecked(true);
    QTest::mouseClick(window.cmdOK, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(setting("Back Up Files"), QStringLiteral("0"));
    EXPECT_EQ(setting("AutoCheckNewerVersion"), QStringLiteral("1"));
    EXPECT_EQ(setting("RefreshAtStartUp"), QStringLiteral("1"));
    EXPECT_FALSE(settings.BackUpFiles);
    EXPECT_TRUE(settings.AutoCheck);
    EXPECT_FALSE(settings.ShowLyricsAutomatically);
    // A second window built from the same settings shows that the choices last beyond the window
    // that made them.
    frmPref again(settings);
    EXPECT_FALSE(again.chkDoBackUp->isChecked());
    EXPECT_TRUE(again.Reload->isChecked());
}

TEST_F(Preferences, TypedFolderIsTheChosenOne)
{
    frmPref window(settings);
    const QString deep = home.home() + QStringLiteral("/Elsewhere/Deep");
    // Trailing slashes are dropped: ".../Elsewhere/Deep//" is taken as ".../Elsewhere/Deep" in the
    // path, the text box and the tree.
    typePath(window, deep + QStringLiteral("//"));
    EXPECT_EQ(window.DirListPath(), deep);
    EXPECT_EQ(window.txtPath->text(), deep);
    EXPECT_EQ(cDirTree::Key(window.DirTree().SelectedNode()), deep);
    EXPECT_TRUE(dialogs.prompts().empty());

    // What is no readable folder leaves the choice as it was.
    for (const QString &typed : {home.home() + QStringLiteral("/Nowhere"), music() + QStringLiteral("/Rock/Song.mp3"),
                                 QStringLiteral("Music"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        // Queued before the path is entered, since the message opens during the key press. Each
        // refused text is then replaced in the box by the folder chosen last.
        dialogs.answer(platform::vbOK);
        typePath(window, typed);
        EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Device Unavailable"));
        EXPECT_EQ(window.DirListPath(), deep);
        EXPECT_EQ(window.txtPath->text(), deep);
    }
    // Enter in the path box never reaches the window's buttons.
    EXPECT_NE(window.result(), QDialog::Accepted);
}

TEST_F(Preferences, CancelAndEscapeWriteNothing)
{
    const QString file = platform::settings::filePath(prefs::kProgram);
    // The raw bytes of the settings file are kept, so a later comparison catches a change to any
    // key, including ones this test does not name.
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    before.close();
    for (const bool escape : {false, true}) {
        frmPref window(settings);
        Requests requests(window);
        // The window must be visible first for the later isVisible() check to mean something.
        // Rejected is also a dialog's result before anything is answered, so the hidden window is
        // what shows that it closed.
        window.show();
        // Folder, grouping and check box are all changed, so accepting them would send requests
        // and write settings. Leaving must do neither.
        typePath(window, music() + QStringLiteral("/Jazz"));
        window.LoadTreeOpt[0]->setChecked(false);
        window.chkDoBackUp->setChecked(false);
        if (escape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_TRUE(requests.asked.isEmpty());
    }
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved);
    EXPECT_EQ(settings.MP3Directory, music());
    EXPECT_TRUE(settings.BackUpFiles);
}

TEST_F(Preferences, TranslatesFromTheLanguageFile)
{
    // The file is incomplete on purpose. It has no text for the Ok button, which must keep its
    // English "&Ok", and the grouping captions come from the column header section.
    const QString language = home.write(QStringLiteral("app/Deutsch.wlg"),
                                        "[Preferences]\nPreferences=Einstellungen\nApplyButton=&Anwenden\n"
                                        "[ColumnHeaders]\nArtist=Interpret\nAlbum=Album\nYear=Jahr\n");
    SetLanguageFilePath(language);
    frmPref window(settings);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(window.cmdApply->text(), QStringLiteral("&Anwenden"));
    EXPECT_EQ(window.cmdOK->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(window.LoadTreeOpt[3]->text(), QStringLiteral("Jahr"));
    // Built from two translated words, Interpret and Album. The doubled ampersand shows as a
    // single one, where a lone one would mark a shortcut key.
    EXPECT_EQ(window.LoadTreeOpt[7]->text(), QStringLiteral("Interpret && Album"));
    // The language path is shared by the whole program, so it is cleared before the test ends. The
    // open window changes its texts only when Translate is called.
    SetLanguageFilePath(QString());
    window.Translate();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(window.LoadTreeOpt[7]->text(), QStringLiteral("Artist && Album"));
    // No other window is opened for the preferences' texts.
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_TRUE(top == &window || !top->isVisible()) << top->metaObject()->className();
}

} // namespace
