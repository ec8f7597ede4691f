// The tree of groupings on the fixture catalogue: node keys, parents, texts,
// pictures and order for each set of switched-on groupings; partial rebuilds;
// progress texts; the node paths the address bar completes from.
#include "browse_fixture.h"
#include "catalogue/tree_builder.h"
#include "platform/progress.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <set>
#include <tuple>

#include "platform/ado/textrules.h"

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

namespace {

// A catalogue of many rows drawn from small pools of awkward values, so that
// every grouping meets repeats in letter case and blanks, accents, empty and
// missing values, characters whose upper case is another letter or none, and
// values first met late in the rows.
void addAwkwardRows(ado::Connection &c, int rows)
{
    auto s = [](const char *text) { return QVariant(QString::fromUtf8(text)); };
    const QVariant none = null();
    const std::vector<QVariant> texts = {
        s("Love"),    s("love"),      s("LOVE"),     s(" Love"),   s("Love "),      s("  love  "), s("Löve"),
        s("LÖVE"),    s("Lové"),      s("Élan"),     s("élan"),    s("Elan"),       s("elan"),     s(""),
        none,         s(" "),         s("Straße"),   s("STRASSE"), s("strasse"),    s("\u212A"),  s("k"),
        s("K"),       s("\U0001D11E clef"), s("\U00010428"), s("\U00010400"), s("100% _x_"), s("_"), s("%"),
        s("Zebra"),   s("zebra"),     s("Ångström"), s("angstrom"), s("ñu"),        s("Ñu"),       s("NU"),
        s("1999"),    s(" 1999"),     s("0"),        s("abc def"), s("ABC  DEF"),   s("ǅemal"),    s("ǆemal"),
        s("Ǆemal"),   s("ﬁne"),       s("FINE"),     s("ı"),       s("I"),          s("i"),        s("İ"),
        s("σ"),       s("Σ"),         s("ς"),        s("Ω"),       s("\u2126"),     s("ω"),        s("a"),
    };
    const std::vector<QVariant> years = {s("1999"), s(" 1999"), s("1999 "), s(""), none, s("0"), s("2024"),
                                         s("19"),   s("abc"),   s("ABC"),   s("1970"), s("2000")};
    const std::vector<QString> folders = {QStringLiteral("/m/Rock/"),  QStringLiteral("/m/rock/"),
                                          QStringLiteral("/m/Rock/A/"), QStringLiteral("/"),
                                          QStringLiteral("/m/Été/"),   QStringLiteral("/m/ete/"),
                                          QStringLiteral("/m/Rock B/"), QStringLiteral("/m/RockB/"),
                                          QStringLiteral("/m/a\\b/"),  QStringLiteral("/x/")};
    const std::vector<QVariant> disks = {none, none, none, 1, 2, 3, 7, 99};
    QRandomGenerator random(7);
    auto pick = [&random](const auto &pool) { return pool[size_t(random.bounded(int(pool.size())))]; };
    ASSERT_FALSE(c.BeginTrans());
    for (int r = 0; r < rows; ++r) {
        // Two values joined make the pools' values meet in many pairs.
        const QVariant title = random.bounded(3) == 0 ? pick(texts)
                                                      : QVariant(pick(texts).toString() + u' ' + pick(texts).toString());
        const QString path = pick(folders) + QString::number(random.bounded(rows / 2)) + QStringLiteral(".mp3");
        ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO MP3s (Title, Artist, Album, Year, Comment, Genre, "
                                              "Lyrics, Path, Disk_Label) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?)"),
                               {title, pick(texts), pick(texts), pick(years), pick(texts), pick(texts), path,
                                pick(disks)}));
    }
    // Gaps in the rows' order, as deleted files leave them.
    ASSERT_FALSE(c.Execute(QStringLiteral("DELETE FROM MP3s WHERE rowid % 17 = 3")));
    for (const QVariant &description : {s("Disc"), s("disc"), s(" Disc"), s(""), none, s("Été"), s("été"), s("Disc")})
        ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO CDs (CDLabel, CDDescription) VALUES (?, ?)"),
                               {QStringLiteral("LABEL"), description}));
    for (const QVariant &name : {s("Mix"), s("mix"), s(" Mix"), s(""), none, s("Été"), s("Mix"), s("zz")})
        ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO Lists (List_Name, List_Path) VALUES (?, ?)"),
                               {name, QStringLiteral("/lists/x.m3u")}));
    ASSERT_FALSE(c.CommitTrans());
}

// The tree as the builder has always made it, by a reading of every row in
// the catalogue's order: a text grouping's values (or pairs of values) as
// stored, distinct, in the order the rows first hold them, then sorted by the
// catalogue's collation (missing values first) keeping that order among
// equals; a node per key, named by the first value that makes the key.
class ReferenceTree {
public:
    ReferenceTree(ADOclass &ADO, platform::KeyedTreeModel &tree) : ADO_(ADO), t_(tree) {}

    void build()
    {
        const TreeLayout layout = TunedeckTreeLayout(allOn());
        t_.add({}, kRootKey, kRootText, kClosed, kOpen);
        for (G field : layout.groupOrder) {
            const QString key = GroupKey(field);
            const bool list = field == G::List;
            t_.add(kRootKey, key, layout.caption(key), list ? QStringLiteral("M3U") : kClosed, list ? QString() : kOpen);
            if (field == G::Title || field == G::Artist) {
                const QString letters = field == G::Title ? kTitleFirstLetterKey : kArtistFirstLetterKey;
                t_.add(key, letters, layout.caption(letters), kClosed, kOpen);
            }
        }
        const SQLResult read =
            ADO_.ExecuteSQL(QStringLiteral("SELECT Title, Artist, Album, Year, Comment, Genre FROM MP3s ORDER BY rowid"),
                           SQLSelect);
        ASSERT_TRUE(read.recordset());
        rows_ = read.recordset();
        for (G field : layout.loadOrder)
            load(field);
    }

private:
    struct Value {
        QString first, second;
        bool firstMissing = false, secondMissing = false;
    };

    std::vector<Value> sorted(int firstColumn, int secondColumn = -1) const
    {
        std::vector<Value> values;
        std::set<std::tuple<bool, QString, bool, QString>> seen;
        for (rows_->MoveFirst(); !rows_->Eof(); rows_->MoveNext()) {
            const QVariant a = rows_->Value(firstColumn);
            const QVariant b = secondColumn >= 0 ? rows_->Value(secondColumn) : null();
            Value v{a.isNull() ? QString() : a.toString(), b.isNull() ? QString() : b.toString(), a.isNull(), b.isNull()};
            if (seen.insert({v.firstMissing, v.first, v.secondMissing, v.second}).second)
                values.push_back(v);
        }
        std::stable_sort(values.begin(), values.end(), [](const Value &x, const Value &y) {
            if (x.firstMissing != y.firstMissing)
                return x.firstMissing;
            return ado::compareText(x.first.toStdString(), y.first.toStdString()) < 0;
        });
        return values;
    }

    void load(G field)
    {
        const QChar prefix = PrefixOf(field);
        const QString group = GroupKey(field);
        const QString artists = GroupKey(G::ArtistAndAlbum);
        switch (field) {
        case G::Title:
        case G::Artist: {
            // An artist's first row is the first row of its first album pair.
            const std::vector<Value> values = sorted(int(field));
            for (const Value &v : values) {
                const QString letter = FirstKeyCharacter(v.first);
                t_.add(field == G::Title ? kTitleFirstLetterKey : kArtistFirstLetterKey, prefix + letter, letter, kClosed,
                       kOpen);
            }
            for (const Value &v : values) {
                if (v.firstMissing)
                    continue;
                const QString key = prefix + KeyValue(v.first);
                t_.add(group, key, TrimBlanks(v.first), kClosed, kOpen);
                if (field == G::Artist)
                    t_.add(artists, kAlbumArtistPrefix + KeyValue(v.first), TrimBlanks(v.first), kClosed, kOpen);
            }
            break;
        }
        case G::Album:
            for (const Value &v : sorted(int(G::Album), int(G::Artist))) {
                const QString text = TrimBlanks(v.first);
                if (text.isEmpty())
                    continue;
                t_.add(group, prefix + KeyValue(text), text, kClosed, kOpen);
                if (!v.secondMissing)
                    t_.add(kAlbumArtistPrefix + KeyValue(v.second), AlbumUnderArtistKey(KeyValue(v.second), KeyValue(text)),
                           text, kClosed, kOpen);
            }
            break;
        case G::ArtistAndAlbum:
            for (const Value &v : sorted(int(G::Artist), int(G::Album))) {
                if (v.firstMissing)
                    continue;
                t_.add(artists, kAlbumArtistPrefix + KeyValue(v.first), TrimBlanks(v.first), kClosed, kOpen);
                const QString album = TrimBlanks(v.second);
                if (!album.isEmpty())
                    t_.add(kAlbumArtistPrefix + KeyValue(v.first), AlbumUnderArtistKey(KeyValue(v.first), KeyValue(album)),
                           album, kClosed, kOpen);
            }
            break;
        case G::Year:
        case G::Comment:
        case G::Genre:
            for (const Value &v : sorted(int(field))) {
                const QString text = TrimBlanks(v.first);
                if (!text.isEmpty())
                    t_.add(group, prefix + KeyValue(text), text, kClosed, kOpen);
            }
            break;
        case G::List:
            each(QStringLiteral("SELECT List_Name FROM Lists ORDER BY List_Name"), [&](ado::Recordset &r) {
                if (!r.Value(0).isNull())
                    t_.add(group, prefix + r.Value(0).toString(), r.Value(0).toString(), QStringLiteral("M3U"));
            });
            break;
        case G::CD:
            each(QStringLiteral("SELECT ID, CDDescription FROM CDs ORDER BY CDDescription"), [&](ado::Recordset &r) {
                t_.add(group, prefix + QString::number(r.Value(0).toLongLong()),
                       r.Value(1).isNull() ? QString() : r.Value(1).toString(), QStringLiteral("CD"));
            });
            break;
        case G::Path:
            each(QStringLiteral("SELECT Path FROM MP3s ORDER BY Path"), [&](ado::Recordset &r) {
                if (!r.Value(0).isNull())
                    t_.add(group, FolderKey(r.Value(0).toString()), FolderText(r.Value(0).toString()), kClosed, kOpen);
            });
            break;
        }
    }

    void each(const QString &sql, const std::function<void(ado::Recordset &)> &row)
    {
        const SQLResult read = ADO_.ExecuteSQL(sql, SQLSelect);
        ASSERT_TRUE(read.recordset());
        for (read.recordset()->MoveFirst(); !read.recordset()->Eof(); read.recordset()->MoveNext())
            row(*read.recordset());
    }

    const QString kClosed = QStringLiteral("closed"), kOpen = QStringLiteral("open");
    ADOclass &ADO_;
    platform::KeyedTreeModel &t_;
    ado::RecordsetPtr rows_;
};

// Every node in the order of adding: its Index, key, text, parent, place
// among its siblings and pictures.
QString lineOf(const platform::TreeNode *n)
{
    return QString::number(n->index) + u'|' + n->key + u'|' + n->text + u'|' + (n->parent ? n->parent->key : QString())
           + u'|' + QString::number(n->row) + u'|' + n->image + u'|' + n->selectedImage;
}

QStringList dumpOf(const platform::KeyedTreeModel &tree)
{
    QStringList out;
    for (qint32 i = 1; i <= tree.count(); ++i)
        out << lineOf(tree.nodeAt(i));
    return out;
}

} // namespace

// The tree of a catalogue of awkward values, every grouping on, is the one
// the builder has always made: the same nodes, keys, texts and order, down to
// which of several spellings names a node.
TEST_F(TreeBuilderTest, ATreeOfManyAwkwardValuesIsTheOneAlwaysBuilt)
{
    {
        ado::Connection c;
        c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
        ASSERT_FALSE(c.Open());
        addAwkwardRows(c, 4000);
    }
    TreeBuilder builder(ADO, tree, TunedeckTreeLayout(allOn()));
    ASSERT_TRUE(builder.LoadTreeView());
    platform::KeyedTreeModel expected;
    ReferenceTree(ADO, expected).build();
    const QStringList built = dumpOf(tree), wanted = dumpOf(expected);
    ASSERT_GT(wanted.size(), 2000);
    for (qsizetype i = 0; i < std::min(built.size(), wanted.size()); ++i)
        ASSERT_EQ(built[i], wanted[i]) << "node " << i + 1;
    EXPECT_EQ(built.size(), wanted.size());
}

// The build makes no node objects. A node looked up by its key before anyone
// has shown or expanded its group is made alone, and is the node of the same
// tree read whole: the same Index, key, text, parent, place and pictures.
TEST_F(TreeBuilderTest, ANodeLookedUpBeforeItsGroupIsOpenedIsTheNodeOfTheTreeReadWhole)
{
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ASSERT_FALSE(c.Open());
    ASSERT_NO_FATAL_FAILURE(addAwkwardRows(c, 1500));
    c.Close();
    TreeBuilder builder(ADO, tree, TunedeckTreeLayout(allOn()));
    ASSERT_TRUE(builder.LoadTreeView());
    EXPECT_EQ(tree.madeNodes(), 0);
    platform::KeyedTreeModel whole;
    TreeBuilder again(ADO, whole, TunedeckTreeLayout(allOn()));
    ASSERT_TRUE(again.LoadTreeView());
    const QStringList wanted = dumpOf(whole);
    ASSERT_EQ(tree.count(), whole.count());

    // Nodes deep in groups never opened: an album under its artist, a title,
    // a folder; each made with its parents only.
    for (const QString &key : {whole.nodeAt(whole.count() / 2)->key, whole.nodeAt(whole.count() - 1)->key,
                               whole.node(kTitleFirstLetterKey)->children.back()->key}) {
        const qint32 made = tree.madeNodes();
        const platform::TreeNode *n = tree.node(key);
        ASSERT_TRUE(n) << key.toStdString();
        EXPECT_LE(tree.madeNodes(), made + 4) << key.toStdString();
        EXPECT_EQ(lineOf(n), wanted.at(n->index - 1));
        EXPECT_EQ(children(tree, n->parent->key), children(whole, n->parent->key));
    }
    EXPECT_EQ(dumpOf(tree), wanted);
}
