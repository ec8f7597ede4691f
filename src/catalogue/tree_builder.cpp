#include "catalogue/tree_builder.h"

#include <algorithm>
#include <utility>
#include <string>

#include "catalogue/group_captions.h"
#include "db/adoclass.h"
#include "platform/ado/textrules.h"
#include "platform/models/keyed_tree_model.h"
#include "platform/progress.h"
#include "shell/translation.h"

namespace {

const QString kClosed = QStringLiteral("closed");
const QString kOpen = QStringLiteral("open");
const QString kM3U = QStringLiteral("M3U");
const QString kCDImage = QStringLiteral("CD");

// Sets a flag back when a scope ends, however it ends.
class Busy {
public:
    explicit Busy(bool &flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }

private:
    bool &flag_;
};

QString textOf(const QVariant &v)
{
    return ado::IsNull(v) ? QString() : v.toString();
}

} // namespace

std::optional<QString> CDLabelCollection::label(qint64 id) const
{
    const auto it = labels_.constFind(id);
    if (it == labels_.constEnd())
        return std::nullopt;
    return *it;
}

QString AddingInformationText(GroupField field)
{
    const QString header = field == GroupField::ArtistAndAlbum
                               ? ColumnHeader(QStringLiteral("Artist")) + QStringLiteral(" & ")
                                     + ColumnHeader(QStringLiteral("Album"))
                               : ColumnHeader(GroupFieldName(field));
    QString information = GetTranslation(QStringLiteral("Progress"), QStringLiteral("AddingInformation"),
                                         QStringLiteral("$Field$ information..."));
    return GetTranslation(QStringLiteral("Progress"), QStringLiteral("AddingFile"), QStringLiteral("Adding")) + u' '
           + information.replace(QLatin1String("$Field$"), header);
}

TreeLayout TunedeckTreeLayout(const std::array<bool, kGroupFieldCount> &loadGroup)
{
    using G = GroupField;
    TreeLayout layout;
    layout.groupOrder = {G::Title, G::Artist,  G::Album, G::ArtistAndAlbum, G::Year,
                         G::CD,    G::Comment, G::Genre, G::Path,           G::List};
    layout.loadOrder = {G::Title, G::Artist, G::Album,          G::Year, G::Comment,
                        G::Genre, G::List,   G::ArtistAndAlbum, G::CD,   G::Path};
    layout.on = loadGroup;
    layout.on[size_t(G::Path)] = true;
    layout.caption = GroupNodeCaption;
    return layout;
}

TreeBuilder::TreeBuilder(ADOclass &db, platform::KeyedTreeModel &tree, TreeLayout layout,
                         platform::ProgressSink *progress)
    : db_(db), tree_(tree), layout_(std::move(layout)), progress_(progress)
{
}

TreeBuilder::~TreeBuilder() = default;

bool TreeBuilder::groupingOn(GroupField field) const
{
    return field == GroupField::Path || layout_.on[size_t(field)];
}

std::shared_ptr<ado::Recordset> TreeBuilder::query(const QString &sql)
{
    const SQLResult result = db_.ExecuteSQL(sql, SQLDetect, {}, QStringLiteral("?"));
    const ado::RecordsetPtr &rows = result.recordset();
    if (!rows || rows->State() != ado::adStateOpen)
        return nullptr;
    return rows;
}

bool TreeBuilder::LoadTreeView(const QString &key)
{
    // Statements let the event loop run; a build asked for meanwhile would
    // work on a tree that is half made.
    if (building_)
        return false;
    Busy busy(building_);
    loadCDLabels();
    const std::optional<GroupField> only = GroupFieldNamed(key);
    if (key.isEmpty()) {
        // The root comes expanded, as the tree shows it, not as the user's expansion.
        platform::KeyedTreeModel::Batch batch(tree_);
        tree_.clear();
        tree_.add({}, kRootKey, kRootText, kClosed, kOpen);
        tree_.setExpanded(kRootKey, true);
    }
    for (GroupField field : layout_.groupOrder) {
        if (!key.isEmpty() && only != field)
            continue;
        if (field == GroupField::Path ? key.isEmpty() : groupingOn(field))
            addGroupNode(field);
    }
    if (only && !groupingOn(*only))
        tree_.remove(GroupKey(*only));
    LoadGroupNodes(key);
    text_.reset();
    return true;
}

void TreeBuilder::RetextGroupNodes()
{
    for (int i = 0; i < kGroupFieldCount; ++i) {
        const QString key = GroupKey(GroupField(i));
        if (tree_.contains(key))
            tree_.setText(key, layout_.caption(key));
    }
    for (const QString &key : {kTitleFirstLetterKey, kArtistFirstLetterKey}) {
        if (tree_.contains(key))
            tree_.setText(key, layout_.caption(key));
    }
}

void TreeBuilder::loadCDLabels()
{
    cdLabels_.clear();
    const auto rows = query(QStringLiteral("SELECT ID, CDDescription FROM CDs"));
    for (; rows && !rows->Eof(); rows->MoveNext())
        cdLabels_.insert(rows->Value(0).toLongLong(), textOf(rows->Value(1)));
}

void TreeBuilder::addGroupNode(GroupField field)
{
    const QString key = GroupKey(field);
    if (tree_.contains(key))
        return;
    const bool list = field == GroupField::List;
    tree_.add(kRootKey, key, layout_.caption(key), list ? kM3U : kClosed, list ? QString() : kOpen);
    if (field == GroupField::Title)
        tree_.add(key, kTitleFirstLetterKey, layout_.caption(kTitleFirstLetterKey), kClosed, kOpen);
    else if (field == GroupField::Artist)
        tree_.add(key, kArtistFirstLetterKey, layout_.caption(kArtistFirstLetterKey), kClosed, kOpen);
}

void TreeBuilder::LoadGroupNodes(const QString &key)
{
    for (GroupField field : layout_.loadOrder) {
        if (!key.isEmpty() && GroupFieldName(field) != key)
            continue;
        if (groupingOn(field))
            loadGrouping(field);
    }
}

// One distinct value of a grouping's rows, or pair of values (the album and
// its artist, the artist and its album). A missing value (NULL) is told apart
// from an empty one.
struct GroupValue {
    QString first, second;
    bool firstMissing = false;
    bool secondMissing = false;
};

// What one build reads of the catalogue's text columns, for the groupings that
// share it: the rows, and the distinct albums with their artists.
struct TreeBuilder::TextColumns {
    std::shared_ptr<ado::Recordset> rows;
    std::optional<std::vector<GroupValue>> albumsAndArtists;
};

namespace {

// The rows' distinct values of one column (with a second column: distinct
// pairs), in the order they first come. Missing values are told apart from
// empty ones, so each kind of pair has its own table.
std::vector<GroupValue> distinctValues(ado::Recordset &rows, int firstColumn, int secondColumn = -1)
{
    std::vector<GroupValue> values;
    QHash<std::pair<QString, QString>, bool> both;        // neither missing
    QHash<QString, bool> onlyFirst, onlySecond;            // the other one missing
    bool neither = false;                                  // both missing
    onlyFirst.reserve(qsizetype(rows.RecordCount()));
    auto firstTime = [](auto &seen, const auto &key) {
        if (seen.contains(key))
            return false;
        seen.insert(key, true);
        return true;
    };
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const QVariant a = rows.Value(firstColumn);
        const QVariant b = secondColumn >= 0 ? rows.Value(secondColumn) : ado::Null();
        GroupValue v{textOf(a), textOf(b), ado::IsNull(a), ado::IsNull(b)};
        const bool isNew = !v.firstMissing && !v.secondMissing ? firstTime(both, std::pair(v.first, v.second))
                           : !v.firstMissing                  ? firstTime(onlyFirst, v.first)
                           : !v.secondMissing                 ? firstTime(onlySecond, v.second)
                                                              : !std::exchange(neither, true);
        if (isNew)
            values.push_back(std::move(v));
    }
    return values;
}

// The first values of pairs, distinct, in the order they first come.
std::vector<GroupValue> firstsOf(const std::vector<GroupValue> &pairs)
{
    std::vector<GroupValue> values;
    QHash<QString, qsizetype> seen;
    bool missingSeen = false;
    for (const GroupValue &p : pairs) {
        if (p.firstMissing ? std::exchange(missingSeen, true) : seen.contains(p.first))
            continue;
        if (!p.firstMissing)
            seen.insert(p.first, qsizetype(values.size()));
        values.push_back({p.first, {}, p.firstMissing, false});
    }
    return values;
}

std::vector<GroupValue> swapped(std::vector<GroupValue> pairs)
{
    for (GroupValue &p : pairs) {
        std::swap(p.first, p.second);
        std::swap(p.firstMissing, p.secondMissing);
    }
    return pairs;
}

// The values in the catalogue's sort order of their first value, as the
// database's ORDER BY gives them: missing values first, equal values in the
// order they came. Sorting the distinct values here is a fraction of what
// sorting every row costs the database.
std::vector<GroupValue> sortedByFirst(std::vector<GroupValue> values)
{
    // Each value's collation key, made once: the sort then compares bytes.
    struct Item {
        std::string key;
        qsizetype value;
        bool missing;
    };
    std::vector<Item> items;
    items.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        items.push_back({ado::collationKey(QStringView(values[i].first)), qsizetype(i), values[i].firstMissing});
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        if (a.missing != b.missing)
            return a.missing;
        const int c = a.key.compare(b.key);
        return c < 0 || (c == 0 && a.value < b.value);
    });
    std::vector<GroupValue> sorted;
    sorted.reserve(values.size());
    for (const Item &item : items)
        sorted.push_back(std::move(values[size_t(item.value)]));
    return sorted;
}

} // namespace

void TreeBuilder::loadGrouping(GroupField field)
{
    using G = GroupField;
    if (progress_)
        progress_->setProgressText(AddingInformationText(field));
    const QString name = GroupFieldName(field);
    const QString groupKey = GroupKey(field);
    const QChar prefix = PrefixOf(field);
    const QString artistsKey = GroupKey(G::ArtistAndAlbum);

    // Playlists, CDs and folders come in the database's order; the text
    // groupings read their column unsorted and sort its distinct values.
    if (field == G::List || field == G::CD || field == G::Path) {
        const auto rows = query(field == G::List ? QStringLiteral("SELECT List_Name\rFROM Lists\rORDER BY List_Name")
                                : field == G::CD ? QStringLiteral("SELECT ID, CDDescription\rFROM CDs\rORDER BY CDDescription")
                                                 : QStringLiteral("SELECT Path\rFROM MP3s\rORDER BY Path"));
        if (!rows)
            return;
        platform::KeyedTreeModel::Batch batch(tree_);
        QString previous;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            const QVariant raw = rows->Value(0);
            if (field == G::CD) {
                tree_.add(groupKey, prefix + QString::number(raw.toLongLong()), textOf(rows->Value(1)), kCDImage);
                continue;
            }
            if (ado::IsNull(raw))
                continue;
            const QString text = raw.toString();
            if (field == G::List) {
                tree_.add(groupKey, prefix + text, text, kM3U);
                continue;
            }
            // Files of one folder follow one another: a folder is looked up once.
            const QStringView folder = QStringView(text).left(text.lastIndexOf(u'/') + 1);
            if (folder == previous && !previous.isNull())
                continue;
            previous = folder.toString();
            tree_.add(groupKey, FolderKey(text), FolderText(text), kClosed, kOpen);
        }
        return;
    }

    // The text groupings share one reading of the catalogue's text columns,
    // and the album and artist groupings one list of albums with their artists.
    if (!text_) {
        text_ = std::make_unique<TextColumns>();
        text_->rows = query(QStringLiteral("SELECT Title, Artist, Album, Year, Comment, Genre\rFROM MP3s"));
    }
    if (!text_->rows)
        return;
    const int column = int(field); // Title .. Genre are the columns 0 .. 5
    const bool pairs = field == G::Album || field == G::ArtistAndAlbum;
    if ((pairs || field == G::Artist) && !text_->albumsAndArtists)
        text_->albumsAndArtists = distinctValues(*text_->rows, int(G::Album), int(G::Artist));
    const std::vector<GroupValue> values =
        field == G::ArtistAndAlbum ? sortedByFirst(swapped(*text_->albumsAndArtists))
        : field == G::Album        ? sortedByFirst(*text_->albumsAndArtists)
        : field == G::Artist       ? sortedByFirst(firstsOf(swapped(*text_->albumsAndArtists)))
                                   : sortedByFirst(distinctValues(*text_->rows, column));
    platform::KeyedTreeModel::Batch batch(tree_);
    tree_.reserve(tree_.count() + qint32(values.size()) * (pairs || field == G::Artist ? 2 : 1));

    switch (field) {
    case G::Title:
    case G::Artist: {
        // First letters, where each first occurs; a missing value counts as empty here.
        const QString lettersKey = field == G::Title ? kTitleFirstLetterKey : kArtistFirstLetterKey;
        std::optional<QString> previous; // letters cluster in sorted values: each is added once in a row
        for (const GroupValue &v : values) {
            const QString letter = FirstKeyCharacter(v.first);
            if (previous == letter)
                continue;
            previous = letter;
            tree_.add(lettersKey, prefix + letter, letter, kClosed, kOpen);
        }
        for (const GroupValue &v : values) {
            if (v.firstMissing)
                continue;
            const QString text = TrimBlanks(v.first);
            const QString key = PrefixedKey(prefix, v.first);
            tree_.add(groupKey, key, text, kClosed, kOpen);
            if (field == G::Artist)
                tree_.add(artistsKey, kAlbumArtistPrefix + key.mid(1), text, kClosed, kOpen);
        }
        break;
    }
    case G::Album:
        for (const GroupValue &v : values) {
            const QString text = TrimBlanks(v.first);
            if (text.isEmpty())
                continue;
            const QString album = KeyValue(text);
            tree_.add(groupKey, prefix + album, text, kClosed, kOpen);
            if (!v.secondMissing) {
                const QString artist = KeyValue(v.second);
                tree_.add(kAlbumArtistPrefix + artist, AlbumUnderArtistKey(artist, album), text, kClosed, kOpen);
            }
        }
        break;
    case G::ArtistAndAlbum:
        for (const GroupValue &v : values) {
            if (v.firstMissing)
                continue;
            const QString artist = KeyValue(v.first);
            tree_.add(artistsKey, kAlbumArtistPrefix + artist, TrimBlanks(v.first), kClosed, kOpen);
            const QString album = TrimBlanks(v.second);
            if (!album.isEmpty())
                tree_.add(kAlbumArtistPrefix + artist, AlbumUnderArtistKey(artist, KeyValue(album)), album, kClosed,
                          kOpen);
        }
        break;
    default: // Year, Comment, Genre
        for (const GroupValue &v : values) {
            const QString text = TrimBlanks(v.first);
            if (!text.isEmpty())
                tree_.add(groupKey, PrefixedKey(prefix, text), text, kClosed, kOpen);
        }
        break;
    }
}
