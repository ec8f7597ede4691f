#include "catalogue/tree_builder.h"

#include <QSet>
#include <algorithm>
#include <string>
#include <utility>

#include "catalogue/group_captions.h"
#include "db/adoclass.h"
#include "platform/ado/textrules.h"
#include "platform/freed_memory.h"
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
        tree_.append({}, kRootKey, kRootText, kClosed, kOpen);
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
    tree_.append(kRootKey, key, layout_.caption(key), list ? kM3U : kClosed, list ? QString() : kOpen);
    if (field == GroupField::Title)
        tree_.append(key, kTitleFirstLetterKey, layout_.caption(kTitleFirstLetterKey), kClosed, kOpen);
    else if (field == GroupField::Artist)
        tree_.append(key, kArtistFirstLetterKey, layout_.caption(kArtistFirstLetterKey), kClosed, kOpen);
}

namespace {

// A value of a text column as stored: letter case and blanks kept, a missing
// value apart from an empty one; with a second column, a pair of them.
struct StoredValue {
    QString first, second;
    bool firstMissing = false, secondMissing = false;

    bool operator==(const StoredValue &o) const
    {
        return firstMissing == o.firstMissing && secondMissing == o.secondMissing && first == o.first
               && second == o.second;
    }
};

size_t qHash(const StoredValue &v, size_t seed = 0)
{
    return qHashMulti(seed, v.first, v.second, v.firstMissing, v.secondMissing);
}

StoredValue storedValue(const QVariant &first, const QVariant *second = nullptr)
{
    StoredValue v;
    v.firstMissing = ado::IsNull(first);
    if (!v.firstMissing)
        v.first = first.toString();
    if (second) {
        v.secondMissing = ado::IsNull(*second);
        if (!v.secondMissing)
            v.second = second->toString();
    }
    return v;
}

// The distinct values (or pairs) of a column, in the order the rows first
// hold them; the tree lists them sorted by the catalogue's collation, missing
// values first, that first order kept among values the collation holds equal
// (which differ in letter case only).
class DistinctValues {
public:
    void add(StoredValue &&value)
    {
        // Rows of one album or one folder follow one another: a value like
        // the last one is known without a look in the set.
        if (!values_.empty() && value == last_)
            return;
        last_ = value;
        const qsizetype before = seen_.size();
        seen_.insert(value);
        if (seen_.size() != before)
            values_.push_back(std::move(value));
    }

    // Once every row is in: the set that told the values apart is given back.
    void finish()
    {
        seen_.clear();
        seen_.squeeze();
        last_ = {};
    }

    // The values in the tree's order, by the first or the second column.
    std::vector<StoredValue> sorted(bool bySecond) const
    {
        // Each value's collation key is made once; the keys stand in one
        // buffer, given back whole once the order is known.
        std::string keys;
        std::vector<std::pair<size_t, size_t>> at(values_.size());
        for (size_t i = 0; i < values_.size(); ++i) {
            const std::string key = ado::collationKey(bySecond ? values_[i].second : values_[i].first);
            at[i] = {keys.size(), key.size()};
            keys += key;
        }
        std::vector<quint32> order(values_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = quint32(i);
        const std::string_view all(keys);
        std::sort(order.begin(), order.end(), [&](quint32 x, quint32 y) {
            const StoredValue &a = values_[x], &b = values_[y];
            const bool am = bySecond ? a.secondMissing : a.firstMissing;
            const bool bm = bySecond ? b.secondMissing : b.firstMissing;
            if (am != bm)
                return am;
            const int c = all.substr(at[x].first, at[x].second).compare(all.substr(at[y].first, at[y].second));
            return c != 0 ? c < 0 : x < y;
        });
        std::vector<StoredValue> out;
        out.reserve(values_.size());
        for (quint32 i : order)
            out.push_back(values_[i]);
        return out;
    }

private:
    QSet<StoredValue> seen_;
    StoredValue last_;
    std::vector<StoredValue> values_;
};

} // namespace

// The values of the text groupings a build loads, read in one pass over the
// rows: each grouping's own sort would read and sort every row again.
struct TreeBuilder::TextValues {
    std::array<std::optional<DistinctValues>, kGroupFieldCount> single; // Title, Artist, Year, Comment, Genre
    std::optional<DistinctValues> artistAlbum; // pairs (Artist, Album), for Album and Artist & Album
    bool read = false;
};

namespace {

bool isTextGrouping(GroupField field)
{
    using G = GroupField;
    return field != G::List && field != G::CD && field != G::Path;
}

} // namespace

void TreeBuilder::readTextValues()
{
    using G = GroupField;
    TextValues &v = *textValues_;
    v.read = true;
    // The columns, in the catalogue's order of rows: the first row that holds
    // a value is the first the statement hands over.
    const std::array<G, 6> columns{G::Title, G::Artist, G::Album, G::Year, G::Comment, G::Genre};
    QStringList names;
    for (G field : columns)
        names << GroupFieldName(field);
    const int artist = 1, album = 2;
    db_.ReadRows(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral("\rFROM MP3s\rORDER BY rowid"),
                 [&](const ado::FieldList &, const std::vector<QVariant> &row) {
                     for (size_t c = 0; c < columns.size(); ++c) {
                         if (auto &values = v.single[size_t(columns[c])])
                             values->add(storedValue(row[c]));
                     }
                     if (v.artistAlbum)
                         v.artistAlbum->add(storedValue(row[artist], &row[album]));
                     return true;
                 });
    for (std::optional<DistinctValues> &values : v.single) {
        if (values)
            values->finish();
    }
    if (v.artistAlbum)
        v.artistAlbum->finish();
}

void TreeBuilder::LoadGroupNodes(const QString &key)
{
    using G = GroupField;
    std::vector<GroupField> fields;
    for (GroupField field : layout_.loadOrder) {
        if ((key.isEmpty() || GroupFieldName(field) == key) && groupingOn(field))
            fields.push_back(field);
    }
    textValues_ = std::make_unique<TextValues>();
    for (GroupField field : fields) {
        if (field == G::Album || field == G::ArtistAndAlbum)
            textValues_->artistAlbum.emplace();
        else if (isTextGrouping(field))
            textValues_->single[size_t(field)].emplace();
    }
    for (GroupField field : fields)
        loadGrouping(field);
    textValues_.reset();
    // What the reading of every row left behind is given back: the pages of
    // the catalogue that SQLite keeps (the listings read what they need
    // anew), then the values read and sorted on the way, many small texts.
    if (db_.SQLSucceded)
        db_.ExecuteSQL(QStringLiteral("PRAGMA shrink_memory"), SQLOther);
    platform::GiveBackFreedMemory();
}

void TreeBuilder::loadGrouping(GroupField field)
{
    using G = GroupField;
    if (progress_)
        progress_->setProgressText(AddingInformationText(field));
    const QString name = GroupFieldName(field);
    const QString groupKey = GroupKey(field);
    const QChar prefix = PrefixOf(field);
    const QString artistsKey = GroupKey(G::ArtistAndAlbum);
    platform::KeyedTreeModel::Batch batch(tree_);

    // Playlists, CDs and folders come in the database's order.
    if (field == G::List || field == G::CD || field == G::Path) {
        const QString sql = field == G::List ? QStringLiteral("SELECT List_Name\rFROM Lists\rORDER BY List_Name")
                            : field == G::CD ? QStringLiteral("SELECT ID, CDDescription\rFROM CDs\rORDER BY CDDescription")
                                             : QStringLiteral("SELECT Path\rFROM MP3s\rORDER BY Path");
        QString previous;
        db_.ReadRows(sql, [&](const ado::FieldList &, const std::vector<QVariant> &row) {
            const QVariant &raw = row[0];
            if (field == G::CD) {
                tree_.append(groupKey, prefix + QString::number(raw.toLongLong()), textOf(row[1]), kCDImage);
                return true;
            }
            if (ado::IsNull(raw))
                return true;
            const QString text = raw.toString();
            if (field == G::List) {
                tree_.append(groupKey, prefix + text, text, kM3U);
                return true;
            }
            // Files of one folder follow one another: a folder is looked up once.
            const QStringView folder = QStringView(text).left(text.lastIndexOf(u'/') + 1);
            if (folder == previous && !previous.isNull())
                return true;
            previous = folder.toString();
            tree_.append(groupKey, FolderKey(text), FolderText(text), kClosed, kOpen);
            return true;
        });
        return;
    }

    if (!textValues_->read)
        readTextValues();
    const bool pairs = field == G::Album || field == G::ArtistAndAlbum;
    std::optional<DistinctValues> &read = pairs ? textValues_->artistAlbum : textValues_->single[size_t(field)];
    if (!read)
        return;
    const std::vector<StoredValue> values = read->sorted(field == G::Album);
    if (!pairs)
        read.reset();

    switch (field) {
    case G::Title:
    case G::Artist: {
        // First letters, where each first occurs, come before the values; a
        // missing value counts as empty here.
        const QString lettersKey = field == G::Title ? kTitleFirstLetterKey : kArtistFirstLetterKey;
        // Letters cluster in sorted values: each is added once in a row. The
        // keys of the many values are made in buffers kept from one to the next.
        std::optional<QString> previous;
        QString letter, key, artistKey;
        for (const StoredValue &v : values) {
            FirstKeyCharacterInto(letter, v.first);
            if (previous != letter) {
                tree_.append(lettersKey, prefix + letter, letter, kClosed, kOpen);
                previous = letter;
            }
        }
        tree_.reserve(tree_.count() + qint32(values.size()) * (field == G::Artist ? 2 : 1));
        for (const StoredValue &v : values) {
            if (v.firstMissing)
                continue;
            PrefixedKeyInto(key, prefix, v.first);
            const QString text = TrimBlanks(v.first);
            tree_.append(groupKey, key, text, kClosed, kOpen);
            if (field == G::Artist) {
                PrefixedKeyInto(artistKey, kAlbumArtistPrefix, v.first);
                tree_.append(artistsKey, artistKey, text, kClosed, kOpen);
            }
        }
        break;
    }
    case G::Album:
        for (const StoredValue &v : values) {
            const QString text = TrimBlanks(v.second);
            if (text.isEmpty())
                continue;
            const QString album = KeyValue(text);
            tree_.append(groupKey, prefix + album, text, kClosed, kOpen);
            if (!v.firstMissing) {
                const QString artist = KeyValue(v.first);
                tree_.append(kAlbumArtistPrefix + artist, AlbumUnderArtistKey(artist, album), text, kClosed, kOpen);
            }
        }
        break;
    case G::ArtistAndAlbum:
        for (const StoredValue &v : values) {
            if (v.firstMissing)
                continue;
            const QString artist = KeyValue(v.first);
            tree_.append(artistsKey, kAlbumArtistPrefix + artist, TrimBlanks(v.first), kClosed, kOpen);
            const QString album = TrimBlanks(v.second);
            if (!album.isEmpty())
                tree_.append(kAlbumArtistPrefix + artist, AlbumUnderArtistKey(artist, KeyValue(album)), album, kClosed,
                          kOpen);
        }
        break;
    default: { // Year, Comment, Genre
        QString key;
        for (const StoredValue &v : values) {
            const QString text = TrimBlanks(v.first);
            if (text.isEmpty())
                continue;
            PrefixedKeyInto(key, prefix, text);
            tree_.append(groupKey, key, text, kClosed, kOpen);
        }
        break;
    }
    }
}
