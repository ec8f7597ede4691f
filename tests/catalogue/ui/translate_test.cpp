/*
 * Checks how texts from a language file reach the catalogue window and how they go back to
 * English. The language in use is a path shared by the whole program: a test writes a .wlg file
 * into the temporary home, sets that path and then either has the window translate itself or calls
 * the caption functions directly. An empty path stands for English. The last test goes the user's
 * way instead, through the language menu, and follows the choice into the stored preference.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolBar>
#include <gtest/gtest.h>

#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/frmmain_commands.h"
#include "catalogue/ui/frmmain_translation.h"
#include "db/adoclass.h"
#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "shell/ui/icon_list.h"
#include "shell/ui/icon_popup_menu.h"
#include "support/printers.h"
#include "support/temp_home.h"
#include "window_fixture.h"

using testing_support::TempHome;

namespace {

// Leaves gaps on purpose: a text missing here, such as the popup's "Stop", must stay English. The
// blanks and "Alt+3" in FileInfo must not reach the menu, and Lng must not rename the language
// entries. The same key may stand in several sections with different texts, as FileInfo does.
const QByteArray kSpanish =
    "[Menus]\nFile=&Archivo\nHelp=Ay&uda\n"
    "[OptionMenus]\nFileInfo=&Info del archivo        Alt+3\nAddFile=&Agregar archivo\nEnglish=Inglés\n"
    "Search=&Buscar\nLng=Nunca\n"
    "[SongControls]\nPlaySong=Reproducir\n"
    "[PopUpMenu]\nFileOptions=Opciones\nFileInfo=&Información\nRenameCD=Re&nombrar CD\n"
    "[ControlsCaptions]\nAddressBar=Dirección\n"
    "[ColumnHeaders]\nArtist=Artista\nAlbum=Álbum\nPlayLists=Listas\n"
    "[FolderGroups]\nByField=Por $Field$\n"
    "[Nodes]\nFirstLetter=Primera letra\n";

class Translation : public WindowFixture {
protected:
    // A menu's caption in the bar is the text of its action, so that is what is returned. The name
    // must exist, since the search result is used without a check.
    QAction *menu(const char *name)
    {
        return window->menuBar()->findChild<QMenu *>(QString::fromLatin1(name))->menuAction();
    }
    QMenu *languageMenu() { return window->menuBar()->findChild<QMenu *>(QStringLiteral("submnuSetLanguage")); }
    // Lists a popup as "key=caption" lines. Restore makes the named popup the current one and it
    // stays so afterwards; items count from 1, while the returned list counts from 0.
    QStringList popup(const char *name)
    {
        QStringList out;
        IconPopupMenu &cp = window->cp();
        cp.Restore(QString::fromLatin1(name));
        for (int i = 1; i <= cp.ItemCount(); ++i)
            out << cp.ItemKey(i) + u'=' + cp.ItemCaption(i);
        return out;
    }
};

} // namespace

TEST_F(Translation, EveryTextFromTheLanguageFileAndBackToEnglish)
{
    const QString file = home.write(QStringLiteral("app/Español.wlg"), kSpanish);
    struct Expect {
        QString file, help, info, infoTip, addFile, addFileTip, search, english, play, address;
        QString popupFirst, popupInfo;
    };
    // The values are matched to the fields by position, so a new field needs its text at the same
    // place in both languages.
    const Expect english{QStringLiteral("&File"), QStringLiteral("&Help"), QStringLiteral("&File Info"),
                         QStringLiteral("File Info"), QStringLiteral("&Add File"), QStringLiteral("Add File"),
                         QStringLiteral("&Search"), QStringLiteral("English"), QStringLiteral("Play the current song"),
                         QStringLiteral("Address"), QStringLiteral("fOptions=-File Options"),
                         QStringLiteral("Info=&File Info")};
    const Expect spanish{QStringLiteral("&Archivo"), QStringLiteral("Ay&uda"), QStringLiteral("&Info del archivo"),
                         QStringLiteral("Info del archivo"), QStringLiteral("&Agregar archivo"),
                         QStringLiteral("Agregar archivo"), QStringLiteral("&Buscar"), QStringLiteral("Inglés"),
                         QStringLiteral("Reproducir"), QStringLiteral("Dirección"),
                         QStringLiteral("fOptions=-Opciones"), QStringLiteral("Info=&Información")};
    QSignalSpy translated(window.get(), &frmMain::translated);
    // English comes twice: the last round shows that Spanish leaves nothing behind.
    for (const auto &[path, e] : {std::pair{QString(), english}, std::pair{file, spanish}, std::pair{QString(), english}}) {
        SCOPED_TRACE(path.isEmpty() ? "English" : "Spanish");
        SetLanguageFilePath(path);
        // The path must be set first; Translate takes its texts from the language in use at that
        // moment.
        window->Translate();
        EXPECT_EQ(menu("mnuFile")->text(), e.file);
        EXPECT_EQ(menu("mnuHelp")->text(), e.help);
        EXPECT_EQ(command("submnuFileInfo")->text(), e.info);
        EXPECT_EQ(command("submnuFileInfo")->toolTip(), e.infoTip);
        EXPECT_EQ(command("submnuAddFile")->text(), e.addFile);
        EXPECT_EQ(command("submnuAddFile")->toolTip(), e.addFileTip);
        EXPECT_EQ(command("submnuSearch")->text(), e.search);
        EXPECT_EQ(command("submnuEnglish")->text(), e.english);
        EXPECT_EQ(command("Play")->toolTip(), e.play);
        EXPECT_EQ(window->lblAddress->text(), e.address);
        const QStringList pop = popup("Pop");
        // Stops here on a wrong size, because the lines below index up to 8.
        ASSERT_EQ(pop.size(), 9);
        EXPECT_EQ(pop[0], e.popupFirst);
        EXPECT_EQ(pop[1], e.popupInfo);
        // The language file has no text for this item, so it is the same in all three rounds.
        EXPECT_EQ(pop[8], QStringLiteral("Stop=&Stop Song"));
    }
    // One signal for each of the three Translate calls.
    EXPECT_EQ(translated.size(), 3);
    EXPECT_EQ(popup("CD"), (QStringList{QStringLiteral("fOptions=-MP3"), QStringLiteral("ShowCD=Show MP3s On CD"),
                                       QStringLiteral("ListFile=List MP3s on a file"),
                                       QStringLiteral("fOptions=-Control Options"),
                                       QStringLiteral("DelCD=&Delete CD from database"),
                                       QStringLiteral("RenCD=&Rename CD")}));
    // The menu icons and the popup icons come from the menu images.
    EXPECT_FALSE(command("submnuExit")->icon().isNull());
    // Needed because reading the "CD" popup above made that one current.
    window->cp().Restore(QStringLiteral("Pop"));
    // Item 2 is "Info", after the heading "fOptions" as item 1; a heading has no icon and gives
    // -1.
    EXPECT_EQ(window->cp().ItemIcon(2), window->Mns().indexOf(QStringLiteral("FileInfo")));
    EXPECT_EQ(window->cp().ItemIcon(1), -1);
}

TEST_F(Translation, GroupCaptionsFollowThePatternAndTheWordOrder)
{
    struct Case { const char *key; const char *english; const char *spanish; };
    // The Spanish file has no header for Title or Year, so the English word goes into the Spanish
    // pattern: "Por Year". The first-letter and list captions take their whole text without the
    // pattern. For artist and album, "Por Artista" is joined by " & " to what is left of "Por
    // Álbum" after its first blank, "Álbum".
    const Case cases[] = {
        {"ByTitle", "By Title", "Por Title"},
        {"ByArtist", "By Artist", "Por Artista"},
        {"ByArtistAndAlbum", "By Artist & Album", "Por Artista & Álbum"},
        {"ByTitleFirstLetter", "First letter", "Primera letra"},
        {"ByFirstLetter", "First letter", "Primera letra"},
        {"ByList", "PlayLists", "Listas"},
        {"ByYear", "By Year", "Por Year"},
    };
    const QString file = home.write(QStringLiteral("app/Español.wlg"), kSpanish);
    for (const Case &c : cases) {
        // No window is translated here: the caption is worked out from the language in use at each
        // call.
        SetLanguageFilePath(QString());
        EXPECT_EQ(GroupNodeCaption(QString::fromLatin1(c.key)), QString::fromUtf8(c.english));
        SetLanguageFilePath(file);
        EXPECT_EQ(GroupNodeCaption(QString::fromLatin1(c.key)), QString::fromUtf8(c.spanish));
    }
    // A pattern without "$Field$" names every group alike; the artist-and-album
    // caption takes what follows the album caption's first blank.
    SetLanguageFilePath(home.write(QStringLiteral("app/Plain.wlg"), "[FolderGroups]\nByField=Grupo\n"));
    EXPECT_EQ(GetFolderGroupCaption(QStringLiteral("Genre")), QStringLiteral("Grupo"));
    // The album caption is also "Grupo"; it has no blank, so nothing follows the "&".
    EXPECT_EQ(GroupNodeCaption(QStringLiteral("ByArtistAndAlbum")), QStringLiteral("Grupo & "));
    SetLanguageFilePath(home.write(QStringLiteral("app/Order.wlg"), "[FolderGroups]\nByField=$Field$ nach\n"));
    // The captions are "Artist nach" and "Album nach"; after its first blank the second leaves
    // only "nach".
    EXPECT_EQ(GroupNodeCaption(QStringLiteral("ByArtistAndAlbum")), QStringLiteral("Artist nach & nach"));
}

TEST_F(Translation, ToolTipsLoseAmpersandsAndTheShortcutHint)
{
    struct Case { const char *caption; const char *tip; const char *menu; };
    // The tip loses every ampersand, the shortcut and the outer blanks. The menu text keeps its
    // ampersands and loses only the shortcut with the blanks before it; without a shortcut it
    // stays as it is, outer blanks included. A caption that is nothing but a shortcut gives two
    // empty texts.
    const Case cases[] = {
        {"&File Info             Alt+3", "File Info", "&File Info"},
        {"  Show &Lyrics Current Song ", "Show Lyrics Current Song", "  Show &Lyrics Current Song "},
        {"Alt+3", "", ""},
        {"&&Rock", "Rock", "&&Rock"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ToolTipFromCaption(QString::fromLatin1(c.caption)), QString::fromLatin1(c.tip)) << c.caption;
        EXPECT_EQ(MenuTextFromCaption(QString::fromLatin1(c.caption)), QString::fromLatin1(c.menu)) << c.caption;
    }
}

TEST_F(Translation, LanguageMenuListsTheFilesAndStoresTheRealName)
{
    const QString app = home.appFolder() + u'/';
    home.write(QStringLiteral("app/Español.wlg"), kSpanish);
    home.write(QStringLiteral("app/Deutsch.WLG"), "[Menus]\nFile=&Datei\n");
    home.write(QStringLiteral("app/notes.txt"), "x");
    home.write(QStringLiteral("app/old.wlg.bak"), "x");
    QDir().mkpath(app + QStringLiteral("folder.wlg"));
    QStringList files = LanguageFiles(home.appFolder());
    files.sort();
    // The extension counts in any letter case. Left out are other extensions, a name with more
    // after ".wlg", and a folder even when its name ends in ".wlg".
    EXPECT_EQ(files, (QStringList{QStringLiteral("Deutsch.WLG"), QStringLiteral("Español.wlg")}));

    // The files were written after the window was made, so the menu has to be built again to show
    // them.
    window->BuildLanguageMenu(LanguageFiles(home.appFolder()));
    QStringList captions;
    QAction *separator = nullptr;
    QAction *deutsch = nullptr;
    // The language entries all share one object name, so a single one can only be told by its
    // text, the file name without its extension.
    for (QAction *a : languageMenu()->actions()) {
        if (a->objectName() == QLatin1String("hyLang"))
            separator = a;
        if (a->objectName() == QLatin1String("submnuLng"))
            captions << a->text();
        if (a->text() == QLatin1String("Deutsch"))
            deutsch = a;
    }
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Español")}));
    ASSERT_NE(separator, nullptr);
    EXPECT_TRUE(separator->isVisible());
    ASSERT_NE(deutsch, nullptr);
    ASSERT_TRUE(deutsch->isEnabled());

    deutsch->trigger();
    // The stored name keeps the file's own spelling, "WLG" in capitals, which the caption does not
    // show. The settings hold the full path, and the menus change at once.
    EXPECT_EQ(platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kLanguage),
              QStringLiteral("Deutsch.WLG"));
    EXPECT_EQ(settings.LanguageFilePath, app + QStringLiteral("Deutsch.WLG"));
    EXPECT_EQ(menu("mnuFile")->text(), QStringLiteral("&Datei"));

    // A file that names the language items keeps them as they are.
    for (QAction *a : languageMenu()->actions())
        if (a->text() == QStringLiteral("Español"))
            a->trigger();
    EXPECT_EQ(menu("mnuFile")->text(), QStringLiteral("&Archivo"));
    // The Spanish file's "Lng=Nunca" would otherwise give each language entry the same caption.
    EXPECT_TRUE(deutsch->text() == QLatin1String("Deutsch"));

    command("submnuEnglish")->trigger();
    // Getting the fallback "none" back shows that choosing English leaves no file name stored.
    EXPECT_EQ(platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kLanguage, QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(menu("mnuFile")->text(), QStringLiteral("&File"));

    // Without language files only "English" shows.
    window->BuildLanguageMenu({});
    int items = 0;
    for (QAction *a : languageMenu()->actions()) {
        if (a->objectName() == QLatin1String("hyLang"))
            EXPECT_FALSE(a->isVisible());
        else if (a->isVisible())
            ++items;
    }
    // The separator is hidden rather than removed, so it is checked by itself and not counted.
    EXPECT_EQ(items, 1);
}
