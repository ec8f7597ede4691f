#include "catalogue/tree_builder.h"

#include <algorithm>

#include "db/adoclass.h"
#include "platform/progress.h"
#include "platform/ui/keyed_tree.h"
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

void NodePathIndex::rebuild(const QStringList &pathsInNodeOrder)
{
    std::vector<std::pair<QString, qsizetype>> folded;
    folded.reserve(size_t(pathsInNodeOrder.size()));
    for (qsizetype i = 0; i < pathsInNodeOrder.size(); ++i)
        folded.emplace_back(pathsInNodeOrder[i].toCaseFolded(), i);
    std::stable_sort(folded.begin(), folded.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    paths_.clear();
    paths_.reserve(pathsInNodeOrder.size());
    for (const auto &f : folded)
        paths_.append(pathsInNodeOrder[f.second]);
}

qsizetype NodePathIndex::findPrefix(const QString &text) const
{
    if (text.isEmpty())
        return -1;
    // The same folded order the list was sorted in.
    const QString needle = text.toCaseFolded();
    qsizetype lo = 0, hi = paths_.size();
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (paths_[mid].toCaseFolded() < needle)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < paths_.size() && paths_[lo].toCaseFolded().startsWith(needle))
        return lo;
    return -1;
}

QString TunedeckGroupCaption(const QString &groupKey)
{
    if (groupKey == kTitleFirstLetterKey || groupKey == kArtistFirstLetterKey)
        return GetTranslation(QStringLiteral("Nodes"), QStringLiteral("FirstLetter"), QStringLiteral("First letter"));
    if (groupKey == GroupKey(GroupField::List))
        return GetTranslation(QStringLiteral("ColumnHeaders"), QStringLiteral("PlayLists"), QStringLiteral("PlayLists"));
    if (groupKey == GroupKey(GroupField::ArtistAndAlbum)) {
        const QString album = GetFolderGroupCaption(QStringLiteral("Album"));
        return GetFolderGroupCaption(QStringLiteral("Artist")) + QStringLiteral(" & ")
               + TrimBlanks(album.mid(album.indexOf(u' ') + 1));
    }
    return GetFolderGroupCaption(groupKey.mid(2));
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
    layout.caption = TunedeckGroupCaption;
    return layout;
}

TreeBuilder::TreeBuilder(ADOclass &db, platform::KeyedTreeModel &tree, TreeLayout layout,
                         platform::ProgressSink *progress)
    : db_(db), tree_(tree), layout_(std::move(layout)), progress_(progress)
{
}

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
    nodesList_.rebuild(tree_.allFullPaths());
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

void TreeBuilder::loadGrouping(GroupField field)
{
    using G = GroupField;
    if (progress_)
        progress_->setProgressText(AddingInformationText(field));
    const QString name = GroupFieldName(field);
    QString sql;
    switch (field) {
    case G::List: sql = QStringLiteral("SELECT List_Name\rFROM Lists\rORDER BY List_Name"); break;
    case G::CD: sql = QStringLiteral("SELECT ID, CDDescription\rFROM CDs\rORDER BY CDDescription"); break;
    case G::ArtistAndAlbum: sql = QStringLiteral("SELECT Artist, Album\rFROM MP3s\rORDER BY Artist"); break;
    case G::Album: sql = QStringLiteral("SELECT Album, Artist\rFROM MP3s\rORDER BY Album"); break;
    default: sql = QStringLiteral("SELECT ") + name + QStringLiteral("\rFROM MP3s\rORDER BY ") + name; break;
    }
    const auto rows = query(sql);
    if (!rows)
        return;
    platform::KeyedTreeModel::Batch batch(tree_);
    const QString groupKey = GroupKey(field);
    const QChar prefix = PrefixOf(field);
    const QString artistsKey = GroupKey(G::ArtistAndAlbum);
    // Rows come sorted, so a value repeated in the next row would only be
    // refused again: it is passed over without building its key.
    QString previous, previousSecond;
    bool first = true;
    auto repeated = [&](const QString &value, const QString &second = {}) {
        const bool same = !first && value == previous && second == previousSecond;
        first = false;
        previous = value;
        previousSecond = second;
        return same;
    };

    if (field == G::Title || field == G::Artist) {
        // First letters, where each first occurs; a missing value counts as empty here.
        const QString lettersKey = field == G::Title ? kTitleFirstLetterKey : kArtistFirstLetterKey;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            const QString value = textOf(rows->Value(0));
            if (repeated(value))
                continue;
            const QString letter = FirstCharacter(KeyValue(value));
            tree_.add(lettersKey, prefix + letter, letter, kClosed, kOpen);
        }
        first = true;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            const QVariant raw = rows->Value(0);
            if (ado::IsNull(raw) || repeated(raw.toString()))
                continue;
            const QString value = raw.toString();
            const QString upper = KeyValue(value);
            const QString text = TrimBlanks(value);
            tree_.add(groupKey, prefix + upper, text, kClosed, kOpen);
            if (field == G::Artist)
                tree_.add(artistsKey, kAlbumArtistPrefix + upper, text, kClosed, kOpen);
        }
        return;
    }
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        const QVariant raw = rows->Value(0);
        switch (field) {
        case G::List:
            if (!ado::IsNull(raw) && !repeated(raw.toString()))
                tree_.add(groupKey, prefix + raw.toString(), raw.toString(), kM3U);
            break;
        case G::CD:
            tree_.add(groupKey, prefix + QString::number(raw.toLongLong()), textOf(rows->Value(1)), kCDImage);
            break;
        case G::Path: {
            if (ado::IsNull(raw))
                break;
            const QString path = raw.toString();
            const QString key = FolderKey(path);
            if (!repeated(key))
                tree_.add(groupKey, key, FolderText(path), kClosed, kOpen);
            break;
        }
        case G::ArtistAndAlbum: {
            const QVariant album = rows->Value(1);
            if (ado::IsNull(raw) || repeated(raw.toString(), textOf(album)))
                break;
            const QString artist = KeyValue(raw.toString());
            tree_.add(artistsKey, kAlbumArtistPrefix + artist, TrimBlanks(raw.toString()), kClosed, kOpen);
            const QString albumText = TrimBlanks(textOf(album));
            if (!albumText.isEmpty())
                tree_.add(kAlbumArtistPrefix + artist, AlbumUnderArtistKey(artist, KeyValue(albumText)), albumText,
                          kClosed, kOpen);
            break;
        }
        case G::Album: {
            const QVariant artist = rows->Value(1);
            const QString text = TrimBlanks(textOf(raw));
            if (text.isEmpty() || repeated(textOf(raw), textOf(artist)))
                break;
            const QString upper = KeyValue(text);
            tree_.add(groupKey, prefix + upper, text, kClosed, kOpen);
            if (!ado::IsNull(artist))
                tree_.add(kAlbumArtistPrefix + KeyValue(artist.toString()),
                          AlbumUnderArtistKey(KeyValue(artist.toString()), upper), text, kClosed, kOpen);
            break;
        }
        default: { // Year, Comment, Genre
            const QString text = TrimBlanks(textOf(raw));
            if (!text.isEmpty() && !repeated(text))
                tree_.add(groupKey, prefix + KeyValue(text), text, kClosed, kOpen);
            break;
        }
        }
    }
}
