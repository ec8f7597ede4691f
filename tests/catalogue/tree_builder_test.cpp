// The tree of groupings on the fixture catalogue: node keys, parents, texts,
// pictures and order for each set of switched-on groupings; partial rebuilds;
// progress texts; the node paths the address bar completes from.
#include "browse_fixture.h"
#include "catalogue/tree_builder.h"
#include "platform/progress.h"

using namespace browse_fixture;
using G = GroupField;

namespace {

const QString US = QString(kAlbumKeySeparator);

// The children of a node as "key=text", in order.
QStringList children(const platform::KeyedTreeModel &tree, const QString &key)
{
    QStringList out;
    const platform::TreeNode *node = tree.node(key);
    if (!key.isEmpty() && !node)
        return {QStringLiteral("<no node>")};
    for (const platform::TreeNode *child : node ? node->children : tree.topNodes())
        out << child->key + u'=' + child->text;
    return out;
}

std::array<bool, kGroupFieldCount> flags(std::initializer_list<G> on)
{
    std::array<bool, kGroupFieldCount> f{};
    for (G g : on)
        f[size_t(g)] = true;
    return f;
}

std::array<bool, kGroupFieldCount> allOn()
{
    std::array<bool, kGroupFieldCount> f;
    f.fill(true);
    return f;
}

class Recorder final : public platform::ProgressSink {
public:
    QStringList texts;
    std::function<void()> during;
    void setProgressText(const QString &text) override
    {
        texts << text;
        if (during)
            during();
    }
};

} // namespace

class TreeBuilderTest : public BrowseCatalogue {
protected:
    platform::KeyedTreeModel tree;
};

TEST_F(TreeBuilderTest, EveryGroupingOnGivesTheNodesOfEachGroupingInQueryOrder)
{
    TreeBuilder builder(ADO, tree, TunedeckTreeLayout(allOn()));
    ASSERT_TRUE(builder.LoadTreeView());
    const struct {
        const char *parent;
        QStringList children;
    } cases[] = {
        {"", {"MP3s=MP3"}},
        {"MP3s",
         {"ByTitle=By Title", "ByArtist=By Artist", "ByAlbum=By Album", "ByArtistAndAlbum=By Artist & Album",
          "ByYear=By Year", "ByCD=By CD", "ByComment=By Comment", "ByGenre=By Genre", "ByPath=By Path",
          "ByList=PlayLists"}},
        {"ByTitle",
         {"ByTitleFirstLetter=First letter", "@100 XPURE!=100 XPure!", "@100% _PURE_=100% _Pure_",
          "@DANCING QUEEN=Dancing Queen", "@EDEN=Eden", "@ÉTÉ=Été", "@HELP=Help", "@HELP (LIVE)=Help (live)",
          "@LOST=Lost", "@YELLOW=Yellow", "@YESTERDAY=Yesterday"}},
        // Empty and missing titles share the bare prefix; "A" is a title of one
        // letter, listed by its letter's node; accents are letters of their own.
        {"ByTitleFirstLetter", {"@=", "@1=1", "@A=A", "@D=D", "@E=E", "@É=É", "@H=H", "@L=L", "@Y=Y"}},
        {"ByArtistFirstLetter", {"#=", "#T=T", "#A=A", "#C=C", "#E=E", "#É=É", "#N=N", "#Z=Z"}},
        // Case and blank variants share a node, named by the first row in artist order.
        {"ByArtist",
         {"ByArtistFirstLetter=First letter", "#THE BEATLES=the beatles", "#ABBA=ABBA", "#COLDPLAY=Coldplay",
          "#EAGLES=Eagles", "#ÉDITH PIAF=Édith Piaf", "#NOBODY=Nobody", "#ZED=Zed"}},
        // The artists come from the artist grouping; an empty artist has a node, a missing one none.
        {"ByArtistAndAlbum",
         {"$=", "$THE BEATLES=the beatles", "$ABBA=ABBA", "$COLDPLAY=Coldplay", "$EAGLES=Eagles",
          "$ÉDITH PIAF=Édith Piaf", "$NOBODY=Nobody", "$ZED=Zed"}},
        // An album under two artists hangs under both.
        {"$ABBA", {"ÇABBA" + US + "ARRIVAL=Arrival", "ÇABBA" + US + "GREATEST HITS=Greatest Hits"}},
        {"$ZED", {"ÇZED" + US + "GREATEST HITS=Greatest Hits"}},
        {"$THE BEATLES", {"ÇTHE BEATLES" + US + "HELP!=Help!", "ÇTHE BEATLES" + US + "LIVE=Live"}},
        {"$NOBODY", {}},
        {"ByAlbum",
         {"~ARRIVAL=Arrival", "~GREATEST HITS=Greatest Hits", "~HELP!=Help!", "~HOTEL=Hotel",
          "~LA VIE EN ROSE=La Vie en rose", "~LIVE=Live", "~PARACHUTES=Parachutes"}},
        {"ByYear", {"?1947=1947", "?1965=1965", "?1966=1966", "?1976=1976", "?1999=1999", "?2000=2000"}},
        {"ByComment", {"!BOOTLEG=bootleg", "!DEBUT=debut"}},
        {"ByGenre", {"¡CHANSON=Chanson", "¡POP=Pop", "¡ROCK=Rock"}},
        // CDs by description, the one without files too.
        {"ByCD", {"(2=Abba Gold", "(1=Coldplay CD", "(3=Empty CD"}},
        // Folders keep their case: two folders that differ only in case are two
        // nodes, in the order of the paths, which compare exactly.
        {"ByPath",
         {"¿/media/cdrom/=cdrom", "¿/music/Abba/=Abba", "¿/music/Beatles/=Beatles", "¿/music/Beatles/Live/=Live",
          "¿/music/Coldplay/=Coldplay", "¿/music/Eagles/=Eagles", "¿/music/Unknown/=Unknown", "¿/music/Zed/=Zed",
          "¿/music/beatles/=beatles", "¿/music/Édith/=Édith"}},
        // Playlist names as stored: case and blanks kept.
        {"ByList", {"&Empty=Empty", "&Gone=Gone", "&latin=latin", "&Mix=Mix", "&mix=mix", "&Old Mac=Old Mac", "&Plain=Plain"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(children(tree, QString::fromUtf8(c.parent)), c.children) << c.parent;

    // Pictures: playlists and CDs have their own and no selected one.
    const struct {
        QString key, image, selected;
    } pictures[] = {{"MP3s", "closed", "open"},  {"ByTitle", "closed", "open"}, {"@HELP", "closed", "open"},
                    {"ByList", "M3U", ""},       {"&Mix", "M3U", ""},           {"(3", "CD", ""},
                    {"¿/music/Zed/", "closed", "open"}};
    for (const auto &p : pictures) {
        ASSERT_TRUE(tree.node(p.key)) << p.key.toStdString();
        EXPECT_EQ(tree.node(p.key)->image, p.image) << p.key.toStdString();
        EXPECT_EQ(tree.node(p.key)->selectedImage, p.selected) << p.key.toStdString();
    }
    EXPECT_TRUE(tree.node(kRootKey)->expanded);
}

TEST_F(TreeBuilderTest, SwitchedOffGroupingsHaveNoNodesAndPathIsAlwaysThere)
{
    const struct {
        const char *name;
        std::array<bool, kGroupFieldCount> on;
        QStringList groups;
        const char *parent; // one grouping's nodes in this configuration
        QStringList children;
    } cases[] = {
        {"none", flags({}), {"ByPath"}, "ByTitle", {"<no node>"}},
        // Without the artist grouping its artists come from the artist-and-album query.
        {"artist and album alone",
         flags({G::ArtistAndAlbum}),
         {"ByArtistAndAlbum", "ByPath"},
         "$ZED",
         {"ÇZED" + US + "GREATEST HITS=Greatest Hits"}},
        {"album without artist and album", flags({G::Album, G::Artist}), {"ByArtist", "ByAlbum", "ByPath"}, "$ZED",
         {"<no node>"}},
        {"title and playlists", flags({G::Title, G::List}), {"ByTitle", "ByPath", "ByList"}, "ByTitleFirstLetter",
         {"@=", "@1=1", "@A=A", "@D=D", "@E=E", "@É=É", "@H=H", "@L=L", "@Y=Y"}},
        {"CDs and genres", flags({G::CD, G::Genre}), {"ByCD", "ByGenre", "ByPath"}, "ByGenre",
         {"¡CHANSON=Chanson", "¡POP=Pop", "¡ROCK=Rock"}},
    };
    for (const auto &c : cases) {
        platform::KeyedTreeModel t;
        TreeBuilder builder(ADO, t, TunedeckTreeLayout(c.on));
        ASSERT_TRUE(builder.LoadTreeView());
        QStringList groups;
        for (const platform::TreeNode *n : t.node(kRootKey)->children)
            groups << n->key;
        EXPECT_EQ(groups, c.groups) << c.name;
        EXPECT_EQ(children(t, QString::fromUtf8(c.parent)), c.children) << c.name;
    }
}

TEST_F(TreeBuilderTest, APartialBuildAppendsOrRemovesOneGroupingAndRereadsCDsAndPaths)
{
    auto on = allOn();
    on[size_t(G::Title)] = false;
    TreeBuilder builder(ADO, tree, TunedeckTreeLayout(on));
    ASSERT_TRUE(builder.LoadTreeView());
    EXPECT_FALSE(tree.contains(QStringLiteral("ByTitle")));
    ASSERT_TRUE(tree.contains(QStringLiteral("&Mix")));
    EXPECT_EQ(builder.CDLabels().label(1), QStringLiteral("Coldplay CD"));

    ADO.ExecuteSQL(QStringLiteral("UPDATE CDs SET CDDescription = ? WHERE ID = 1"), SQLUpdate,
                   Parametros(QStringLiteral("Renamed")), QStringLiteral("?"));
    builder.setGroupingOn(G::Title, true);
    ASSERT_TRUE(builder.LoadTreeView(QStringLiteral("Title")));
    // Appended after the groups already there, and filled.
    EXPECT_EQ(tree.node(kRootKey)->children.back()->key, QStringLiteral("ByTitle"));
    EXPECT_EQ(tree.node(QStringLiteral("ByTitle"))->children.size(), 11u);
    EXPECT_EQ(builder.CDLabels().label(1), QStringLiteral("Renamed"));
    // The other groupings were not loaded again.
    EXPECT_EQ(children(tree, QStringLiteral("ByCD")).first(), QStringLiteral("(2=Abba Gold"));
    EXPECT_EQ(tree.node(QStringLiteral("(1"))->text, QStringLiteral("Coldplay CD"));

    builder.setGroupingOn(G::Title, false);
    ASSERT_TRUE(builder.LoadTreeView(QStringLiteral("Title")));
    for (const char *gone : {"ByTitle", "ByTitleFirstLetter", "@HELP", "@H"})
        EXPECT_FALSE(tree.contains(QString::fromUtf8(gone))) << gone;
    // Index runs 1..count without gaps after the removal.
    for (qint32 i = 1; i <= tree.count(); ++i)
        EXPECT_EQ(tree.nodeAt(i)->index, i);
}

TEST_F(TreeBuilderTest, EachGroupingShowsItsProgressTextAndAFailedQueryLeavesItsGroupEmpty)
{
    testing_support::valueFromOutside(file, QStringLiteral("DROP TABLE Lists"));
    Recorder progress;
    TreeBuilder builder(ADO, tree, TunedeckTreeLayout(allOn()), &progress);
    ASSERT_TRUE(builder.LoadTreeView());
    EXPECT_EQ(progress.texts,
              QStringList({"Adding Title information...", "Adding Artist information...", "Adding Album information...",
                           "Adding Year information...", "Adding Comment information...", "Adding Genre information...",
                           "Adding List information...", "Adding Artist & Album information...",
                           "Adding CD information...", "Adding Path information..."}));
    ASSERT_TRUE(tree.contains(QStringLiteral("ByList")));
    EXPECT_TRUE(children(tree, QStringLiteral("ByList")).isEmpty());
    EXPECT_FALSE(children(tree, QStringLiteral("ByPath")).isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(TreeBuilderTest, ABuildAskedForDuringABuildIsRefused)
{
    Recorder progress;
    TreeBuilder builder(ADO, tree, TunedeckTreeLayout(allOn()), &progress);
    int refused = 0;
    progress.during = [&] { refused += builder.LoadTreeView() ? 0 : 1; };
    ASSERT_TRUE(builder.LoadTreeView());
    EXPECT_EQ(refused, 10);
    EXPECT_TRUE(tree.contains(QStringLiteral("@HELP")));
}
