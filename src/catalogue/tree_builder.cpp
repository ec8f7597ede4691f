#include "catalogue/tree_builder.h"

#include <utility>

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

namespace {

// The statement that gives a text grouping's distinct values in the tree's
// order: each value as stored (letter case and blanks kept, a missing value
// apart from an empty one), in the catalogue's sort order with missing values
// first, and values that order holds equal (differing in letter case) in the
// order the catalogue first holds them. With a second column: the distinct
// pairs, in the order of their first value.
QString distinctValuesSql(const QString &first, const QString &second = {})
{
    const QString binary = QStringLiteral(" COLLATE BINARY");
    const bool pairs = !second.isEmpty();
    return QStringLiteral("SELECT ") + first + (pairs ? QStringLiteral(", ") + second : QString())
           + QStringLiteral("\rFROM MP3s\rGROUP BY ") + first + binary
           + (pairs ? QStringLiteral(", ") + second + binary : QString()) + QStringLiteral("\rORDER BY ") + first
           + QStringLiteral(" COLLATE ") + QLatin1String(ado::kTextCollation) + QStringLiteral(", min(rowid)");
}

// A value node to add once the first letters are in.
struct PendingNode {
    QString key, text;
};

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
                tree_.add(groupKey, prefix + QString::number(raw.toLongLong()), textOf(row[1]), kCDImage);
                return true;
            }
            if (ado::IsNull(raw))
                return true;
            const QString text = raw.toString();
            if (field == G::List) {
                tree_.add(groupKey, prefix + text, text, kM3U);
                return true;
            }
            // Files of one folder follow one another: a folder is looked up once.
            const QStringView folder = QStringView(text).left(text.lastIndexOf(u'/') + 1);
            if (folder == previous && !previous.isNull())
                return true;
            previous = folder.toString();
            tree_.add(groupKey, FolderKey(text), FolderText(text), kClosed, kOpen);
            return true;
        });
        return;
    }

    switch (field) {
    case G::Title:
    case G::Artist: {
        // First letters, where each first occurs, come before the values; a
        // missing value counts as empty here.
        const QString lettersKey = field == G::Title ? kTitleFirstLetterKey : kArtistFirstLetterKey;
        std::optional<QString> previous; // letters cluster in sorted values: each is added once in a row
        std::vector<PendingNode> values;
        db_.ReadRows(distinctValuesSql(name), [&](const ado::FieldList &, const std::vector<QVariant> &row) {
            const QString value = textOf(row[0]);
            if (QString letter = FirstKeyCharacter(value); previous != letter) {
                tree_.add(lettersKey, prefix + letter, letter, kClosed, kOpen);
                previous = std::move(letter);
            }
            if (!ado::IsNull(row[0]))
                values.push_back({PrefixedKey(prefix, value), TrimBlanks(value)});
            return true;
        });
        tree_.reserve(tree_.count() + qint32(values.size()) * (field == G::Artist ? 2 : 1));
        for (const PendingNode &v : values) {
            tree_.add(groupKey, v.key, v.text, kClosed, kOpen);
            if (field == G::Artist)
                tree_.add(artistsKey, kAlbumArtistPrefix + v.key.mid(1), v.text, kClosed, kOpen);
        }
        break;
    }
    case G::Album:
        db_.ReadRows(distinctValuesSql(name, GroupFieldName(G::Artist)),
                     [&](const ado::FieldList &, const std::vector<QVariant> &row) {
                         const QString text = TrimBlanks(textOf(row[0]));
                         if (text.isEmpty())
                             return true;
                         const QString album = KeyValue(text);
                         tree_.add(groupKey, prefix + album, text, kClosed, kOpen);
                         if (!ado::IsNull(row[1])) {
                             const QString artist = KeyValue(textOf(row[1]));
                             tree_.add(kAlbumArtistPrefix + artist, AlbumUnderArtistKey(artist, album), text, kClosed,
                                       kOpen);
                         }
                         return true;
                     });
        break;
    case G::ArtistAndAlbum:
        db_.ReadRows(distinctValuesSql(GroupFieldName(G::Artist), GroupFieldName(G::Album)),
                     [&](const ado::FieldList &, const std::vector<QVariant> &row) {
                         if (ado::IsNull(row[0]))
                             return true;
                         const QString value = textOf(row[0]);
                         const QString artist = KeyValue(value);
                         tree_.add(artistsKey, kAlbumArtistPrefix + artist, TrimBlanks(value), kClosed, kOpen);
                         const QString album = TrimBlanks(textOf(row[1]));
                         if (!album.isEmpty())
                             tree_.add(kAlbumArtistPrefix + artist, AlbumUnderArtistKey(artist, KeyValue(album)), album,
                                       kClosed, kOpen);
                         return true;
                     });
        break;
    default: // Year, Comment, Genre
        db_.ReadRows(distinctValuesSql(name), [&](const ado::FieldList &, const std::vector<QVariant> &row) {
            const QString text = TrimBlanks(textOf(row[0]));
            if (!text.isEmpty())
                tree_.add(groupKey, PrefixedKey(prefix, text), text, kClosed, kOpen);
            return true;
        });
        break;
    }
}
