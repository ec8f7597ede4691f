// Node and row keys: values as keys hold them, fields from prefixes, kinds,
// folder keys with case, counts, and the group captions in another language.
#include <gtest/gtest.h>

#include "browse_fixture.h"
#include "catalogue/node_keys.h"
#include "catalogue/tree_builder.h"
#include "shell/translation.h"

// Pins the text rules by which the catalogue's tree names its nodes: how a stored value becomes a
// key, what a key's first character says of its field and kind, and how a song's path gives its
// folder's key and text. Those tests call the functions alone. The last one builds a whole tree
// with TreeBuilder, because group captions are stored in its nodes. The language file path it sets
// outlives the call, so it is cleared again after each use.
TEST(NodeKeys, AValueIsTrimmedOfBlanksAndUpperCasedCharacterByCharacter)
{
    // The last row is a letter outside the basic plane, held as two UTF-16 units. Upper-casing and
    // taking the first character must both treat the pair as one, or half a character would end up
    // in a key.
    const struct {
        QString value, key, first;
    } cases[] = {
        {"  the beatles ", "THE BEATLES", "T"},
        {"Été", "ÉTÉ", "É"},
        {"straße", "STRAßE", "S"},          // no letter becomes two: the key matches the value under LIKE
        {"\tTab", "\tTAB", "\t"},           // only blanks are trimmed
        {"", "", ""},
        {"   ", "", ""},
        {QString::fromUtf8("\xF0\x90\x90\xA8x"), QString::fromUtf8("\xF0\x90\x90\x80X"), QString::fromUtf8("\xF0\x90\x90\x80")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeyValue(c.value), c.key) << c.value.toStdString();
        // The first character is taken from the key, not the raw value, so "  the beatles " gives
        // "T" and not a blank.
        EXPECT_EQ(FirstCharacter(KeyValue(c.value)), c.first) << c.value.toStdString();
    }
}

TEST(NodeKeys, PrefixesNameFieldsAndKinds)
{
    using G = GroupField;
    // Field and kind are separate answers: "ÇZED" has a field but no kind text, "//music/a.mp3" a
    // kind but no field, and "$ZED" neither.
    const struct {
        QString key;
        std::optional<G> field;
        QString kind, kinds;
    } cases[] = {
        {"@HELP", G::Title, "Title Folder", "Title Folders"},
        {"#ZED", G::Artist, "Artist Folder", "Artist Folders"},
        {"~LIVE", G::Album, "Album Folder", "Album Folders"},
        {"?1976", G::Year, "Year Folder", "Year Folders"},
        {"!DEBUT", G::Comment, "Comment Folder", "Comment Folders"},
        {"¡ROCK", G::Genre, "Genre Folder", "Genre Folders"},
        {"¿/music/", G::Path, "Path Folder", "Path Folders"},
        {"&Mix", G::List, "PlayList File", "PlayList Files"},
        {"ÇZED", G::ArtistAndAlbum, "", ""},
        {"(3", G::CD, "CD Folder", "CD Folders"},
        {"//music/a.mp3", std::nullopt, "MP3 File", "MP3 Files"},
        {"$ZED", std::nullopt, "", ""},
        {"ByTitle", std::nullopt, "", ""},
        {"MP3s", std::nullopt, "", ""},
        {"", std::nullopt, "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FieldOfKey(c.key), c.field) << c.key.toStdString();
        EXPECT_EQ(GetItemTypeName(c.key, false), c.kind) << c.key.toStdString();
        EXPECT_EQ(GetItemTypeName(c.key, true), c.kinds) << c.key.toStdString();
    }
    // The cast needs the fields to be numbered from 0 to kGroupFieldCount - 1 without gaps.
    for (int i = 0; i < kGroupFieldCount; ++i)
        EXPECT_EQ(GroupFieldNamed(GroupFieldName(G(i))), G(i));
    EXPECT_EQ(GroupFieldNamed(QStringLiteral("title")), std::nullopt);
}

TEST(NodeKeys, FoldersKeepTheirCaseAndCountsTheirPlural)
{
    EXPECT_EQ(FolderKey(QStringLiteral("/Music/Rock/a.mp3")), QStringLiteral("¿/Music/Rock/"));
    // Unlike KeyValue, FolderKey doesn't upper-case: folders that differ only in case would
    // otherwise share one node.
    EXPECT_NE(FolderKey(QStringLiteral("/music/rock/a.mp3")), FolderKey(QStringLiteral("/Music/Rock/a.mp3")));
    EXPECT_EQ(FolderText(QStringLiteral("/Music/Rock/a.mp3")), QStringLiteral("Rock"));
    // A file directly under the root has no folder name to show, so the slash stands in for it.
    EXPECT_EQ(FolderText(QStringLiteral("/a.mp3")), QStringLiteral("/"));
    EXPECT_EQ(ItemCountText(0), QStringLiteral("0 items."));
    EXPECT_EQ(ItemCountText(1), QStringLiteral("1 item."));
    // The number is written without a thousands separator.
    EXPECT_EQ(ItemCountText(40000), QStringLiteral("40000 items."));
}

class GroupCaptions : public browse_fixture::BrowseCatalogue {};

TEST_F(GroupCaptions, ComeFromTheLanguageFileAndFollowAChangeOfLanguage)
{
    // The array starts with indeterminate values, so it must be filled before the layout reads it.
    std::array<bool, kGroupFieldCount> on;
    on.fill(true);
    platform::KeyedTreeModel tree;
    TreeBuilder builder(ADO, tree, TunedeckTreeLayout(on));
    ASSERT_TRUE(builder.LoadTreeView());
    // Checked before any language file is set, so the German texts below can only come from the
    // retexting.
    EXPECT_EQ(tree.node(QStringLiteral("ByArtistAndAlbum"))->text, QStringLiteral("By Artist & Album"));

    const QString language = home.write(QStringLiteral("app/Deutsch.wlg"),
                                        "[FolderGroups]\nByField=Nach $Field$\n"
                                        "[ColumnHeaders]\nTitle=Titel\nArtist=K\xC3\xBCnstler\nAlbum=Album\nPlayLists=Listen\n"
                                        "[Nodes]\nFirstLetter=Erster Buchstabe\n"
                                        "[Progress]\nAddingFile=Lade\nAddingInformation=$Field$ ...\n");
    SetLanguageFilePath(language);
    builder.RetextGroupNodes();
    // Clearing the path before the checks shows that the nodes keep the texts they were given.
    SetLanguageFilePath({});
    // "Nach $Field$" with Title=Titel gives "Nach Titel". The playlists' group takes its column
    // header alone, without the pattern, while the root and value nodes such as "@HELP" keep their
    // texts.
    const struct {
        QString key, text;
    } cases[] = {{"ByTitle", "Nach Titel"},
                 {"ByTitleFirstLetter", "Erster Buchstabe"},
                 {"ByArtistAndAlbum", "Nach Künstler & Album"},
                 {"ByList", "Listen"},
                 {"MP3s", "MP3"},
                 {"@HELP", "Help"}};
    for (const auto &c : cases)
        EXPECT_EQ(tree.node(c.key)->text, c.text) << c.key.toStdString();
    SetLanguageFilePath(language);
    // This text is made at the call, so the path has to be set again first: "Lade", then the
    // pattern with both headers joined in place of $Field$.
    EXPECT_EQ(AddingInformationText(GroupField::ArtistAndAlbum), QStringLiteral("Lade Künstler & Album ..."));
    SetLanguageFilePath({});
}
