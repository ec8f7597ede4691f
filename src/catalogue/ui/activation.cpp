/*
 * Turns an activated tree node or list row into what the list, the address bar and the web pane
 * show. Clicks in the tree, settled key presses and opened list rows meet in ItemClick, which
 * sorts by the key: a playlist, a catalogue query, a file to play, or a group or artist whose
 * children become rows. Several steps let the event loop run, so handlers can be entered again in
 * the middle of a listing. state_ carries the marks between them: a fill count that holds back
 * clicks and the timer, and expansion and collapse marks that swallow one activation.
 */
#include "catalogue/ui/activation.h"

#include "catalogue/listing_statements.h"
#include "catalogue/m3u_reader.h"
#include "catalogue/tree_builder.h"
#include "catalogue/ui/address_bar.h"
#include "catalogue/ui/frmmain_translation.h"
#include "catalogue/ui/list_view_fill.h"
#include "catalogue/ui/web_pane.h"
#include "db/adoclass.h"
#include "db/likepattern.h"
#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "shell/translation.h"

using platform::KeyedListView;
using platform::TreeNode;

namespace {

const QString kMP3Image = QStringLiteral("MP3");
const QString kM3UImage = QStringLiteral("M3U");
// The keys of group nodes start with this. listChildren cuts the same two letters off with mid(2),
// "ByTitle" giving "Title", so the two must change together.
const QString kGroupKeyStart = QStringLiteral("By");

} // namespace

Activation::Activation(ADOclass &db, BrowsingState &state, platform::KeyedTreeView &tree, KeyedListView &list,
                       WebPane &pane, AddressBar &address, const CDLabelCollection &cds, BrowsingHooks hooks)
    : db_(db), state_(state), TV(tree), LV(list), pane_(pane), address_(address), cds_(cds), hooks_(std::move(hooks))
{
    // Single shot: a timeout brings one check, and a further one needs RestartListTimer.
    tmrCorrectList.setInterval(kCorrectionMs);
    tmrCorrectList.setSingleShot(true);
    connect(&tmrCorrectList, &QTimer::timeout, this, &Activation::tmrCorrectList_Timer);
}

void Activation::status(const QString &text)
{
    if (hooks_.setStatus)
        hooks_.setStatus(text);
}

// Besides the rows, this forgets the listed key, so a later TreeRebuilt has no node to select
// again, and the statement kept for the list generator.
void Activation::EmptyList()
{
    StartNewListing(LV);
    LV.rows().clear();
    listedKey_.clear();
    if (hooks_.enableFileCommands)
        hooks_.enableFileCommands(false);
    setListsCommand(std::nullopt);
    pane_.refreshForListing(LV);
    pane_.setFolderCaption({});
    pane_.setIcon({});
    pane_.LoadOtherImages(false);
    address_.setAddress(QString());
}

// Selects the listed node again in the new tree without listing it anew. When the new tree lacks
// that key, the address stays as it was.
void Activation::TreeRebuilt()
{
    if (listedKey_.isEmpty() || !TV.selectNode(listedKey_))
        return;
    address_.setAddress(TV.nodes().fullPath(TV.selectedNode()));
}

// The stored statement and the state of the command come from one value, so the command is not
// enabled here without a statement to work on. Passing nullopt clears both.
void Activation::setListsCommand(std::optional<ListQuery> statement)
{
    state_.LastListSQL = std::move(statement);
    if (hooks_.enableListsCommand)
        hooks_.enableListsCommand(state_.LastListSQL.has_value());
}

// With a null list the tree's selected node is opened, otherwise the selected row of that list.
void Activation::ItemClick(KeyedListView *list)
{
    // The list holds its own drawing while rows go in; the window is never
    // held here, since the work lets the event loop run.
    if (hooks_.enableFileCommands)
        hooks_.enableFileCommands(false);
    QString key;
    const TreeNode *node = nullptr;
    if (!list) {
        node = TV.selectedNode();
        if (!node)
            return;
        // The activation that follows a collapse or an expansion only takes its mark.
        if (state_.NodeCollapsed && !node->children.empty() && !node->expanded) {
            // Collapsing a selected node that has children sets the mark; the activation that
            // follows finds the node closed, uses the mark up and leaves the list alone. The next
            // activation lists the node.
            state_.NodeCollapsed = false;
            return;
        }
        // A mark that did not fit this node is dropped here, or it would swallow some later
        // activation.
        state_.NodeCollapsed = false;
        if (state_.NodeExpanded) {
            state_.NodeExpanded = false;
            return;
        }
        if (!node->parent)
            return; // the root: the list keeps what it shows
        key = node->key;
    } else {
        const int row = list->selectedRow();
        if (row < 0)
            return;
        // Rows made by ShowItems carry the key of their tree node, so opening such a row goes on
        // as if that node had been activated. File rows have keys of their own and leave node
        // null.
        key = list->rows().rowKey(row);
        if (!key.startsWith(kFileRowPrefix)) {
            // A row of a node that the tree no longer has (rebuilt since): nothing to open.
            node = TV.nodes().node(key);
            if (!node)
                return;
        }
    }
    const std::optional<GroupField> field = FieldOfKey(key);
    if (!list)
        pane_.setFolderCaption(node->text);
    const TreeNode *selected = TV.selectedNode();
    if (selected && !selected->key.startsWith(kGroupKeyStart)) {
        pane_.setIcon(kMP3Image);
        pane_.LoadOtherImages(true);
    }
    if (field) {
        if (*field == GroupField::List)
            listPlaylist(key);
        else
            listCatalogue(*field, key, node, list);
        // After this yield the selected node is asked for again instead of using node, which a
        // rebuild of the tree may have removed.
        platform::yieldEvents();
        if (!list && TV.selectedNode())
            address_.setAddress(TV.nodes().fullPath(TV.selectedNode()));
        return;
    }
    if (key.startsWith(kFileRowPrefix)) {
        // The "No items found." row has no path and plays nothing.
        const std::optional<QString> path = list->rows().cell(list->selectedRow(), QStringLiteral("Path"));
        if (path && hooks_.PlayMP3)
            hooks_.PlayMP3(*path, *list);
        return;
    }
    // What is left has neither a field nor a file key: a group node, or an artist of the
    // artist-and-album grouping.
    listChildren(node);
}

void Activation::listCatalogue(GroupField field, const QString &key, const TreeNode *node, KeyedListView *fromList)
{
    // The key is a one-character prefix and the value. An album under an artist is the exception:
    // its artist and album are taken from the texts of the parent node and the node itself, so
    // node must not be null for that grouping.
    const QString value = key.mid(1);
    const bool albumUnderArtist = field == GroupField::ArtistAndAlbum;
    const std::optional<ListQuery> statement =
        NodeStatement(field, value, albumUnderArtist && node->parent ? node->parent->text : QString(),
                      albumUnderArtist ? node->text : QString());
    const SQLResult result = statement->savedQuery
                                 ? db_.ExecuteSQL(statement->statement, SQLStored | SQLSelect, Parametros(statement->values))
                                 : db_.ExecuteSQL(statement->statement, SQLSelect, Parametros(statement->values),
                                                  QStringLiteral("?"));
    // Read before the fill, which lets the event loop run: another statement on the same db_ could
    // change the flag by then.
    const bool succeeded = db_.SQLSucceded;
    if (fromList) {
        pane_.setFolderCaption(fromList->rows().textAt(fromList->selectedRow(), 1));
        // The statement let the event loop run: the node is looked up again,
        // in case the tree was rebuilt meanwhile.
        if (const TreeNode *now = TV.nodes().node(key))
            address_.setAddress(TV.nodes().fullPath(now));
    }
    FillOptions options;
    options.filter = NodeRowFilter(field, value);
    options.labels = CDLabelSource(cds_);
    const FillResult filled = FillListView(LV, result.recordset().get(), state_.ListFillCount, options);
    listedKey_ = key;
    status(ItemCountText(LV.rows().count()));
    pane_.refreshForListing(LV);
    if (fromList) {
        pane_.setIcon(kMP3Image);
        pane_.LoadOtherImages(true);
    }
    // Only a listing that put catalogue rows into the list can be handed to the list generator.
    setListsCommand(succeeded && filled.added > 0 ? statement : std::nullopt);
}

// Answers false, with the list untouched, when there is nothing to read: no row of that name, a
// row without a path, or a file that gives no bytes.
bool ListPlaylist(ADOclass &db, KeyedListView &list, const QString &name)
{
    const SQLResult result = db.ExecuteSQL(QStringLiteral("SELECT * FROM Lists WHERE LIST_Name = ?"), SQLSelect,
                                           Parametros(QVariantList{name}), QStringLiteral("?"));
    // Names compare without regard to case: the row whose name is the node's own.
    QString file;
    // The first path found stands in until a row matches in letter case too. For "Rock" with rows
    // "rock" and "Rock", the path of "rock" is taken first, then replaced by that of "Rock", which
    // ends the loop.
    bool exact = false;
    for (const ado::RecordsetPtr &rows = result.recordset(); rows && !rows->Eof() && !exact; rows->MoveNext()) {
        const QString rowName = rows->Value(QStringLiteral("List_Name")).toString();
        if (file.isEmpty() || rowName == name) {
            file = rows->Value(QStringLiteral("List_Path")).toString();
            exact = rowName == name;
        }
    }
    QByteArray bytes;
    {
        platform::BusyCursor busy;
        platform::yieldEvents();
        if (!file.isEmpty())
            bytes = ReadPlaylistFile(file);
    }
    if (bytes.isEmpty()) {
        platform::MsgBox(GetTranslation(QStringLiteral("Messages"), QStringLiteral("PlaylistIsNotReady"),
                                        QStringLiteral("The playlist is not ready")));
        return false; // the list keeps its rows
    }
    const QList<PlaylistEntry> entries = ParsePlaylist(bytes, file);
    StartNewListing(list);
    KeyedListView::Fill fill(list);
    platform::KeyedListModel &model = list.rows();
    model.clear();
    list.setColumns(PlaylistColumns());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The key is built from the position, not the path, so a file that stands twice in the
        // playlist gets two rows with different keys. The prefix makes ItemClick play the row.
        const int row = model.addRow(kFileRowPrefix + QString::number(i), {}, kMP3Image);
        model.setCell(row, QStringLiteral("Denomination"), entries[i].title);
        model.setCell(row, QStringLiteral("Path"), entries[i].path);
    }
    return true;
}

void Activation::listPlaylist(const QString &key)
{
    // On failure the list keeps its old rows, so listedKey_ and the stored statement must go on
    // describing them.
    if (!ListPlaylist(db_, LV, key.mid(1)))
        return;
    listedKey_ = key;
    status(ItemCountText(LV.rows().count()));
    pane_.setIcon(kM3UImage);
    pane_.LoadOtherImages(false);
    pane_.refreshForListing(LV);
    setListsCommand(std::nullopt);
}

void Activation::listChildren(const TreeNode *node)
{
    // An artist lists its albums, so the column is headed "Album"; a group lists the values of the
    // field named in its key.
    const bool artist = node->key.startsWith(kAlbumArtistPrefix);
    {
        KeyedListView::Fill fill(LV);
        LV.rows().clear();
        const QString header = artist ? QStringLiteral("Album") : node->key.mid(2);
        LV.setColumns(NodeColumns(ColumnHeader(header), header));
    }
    ShowItems(node);
    listedKey_ = node->key;
    address_.setAddress(TV.nodes().fullPath(node));
    pane_.setIcon(kMP3Image);
    pane_.LoadOtherImages(true);
    pane_.setFolderCaption({});
    pane_.refreshForListing(LV);
    // An artist of the artist-and-album grouping is named by its text; a group by its caption.
    pane_.setFolderCaption(artist ? node->text : GetFolderGroupCaption(node->key.mid(2)));
    setListsCommand(std::nullopt);
}

void Activation::ShowItems(const TreeNode *node)
{
    if (!node)
        return;
    StartNewListing(LV);
    {
        KeyedListView::Fill fill(LV);
        platform::KeyedListModel &model = LV.rows();
        model.clear();
        // The children are read as the tree keeps them: a group of many
        // values is listed without making a node of each.
        const platform::KeyedTreeModel &tree = TV.nodes();
        for (qint32 r = 0, count = tree.childCount(node); r < count; ++r) {
            const int row = model.addRow(tree.childKey(node, r).toString(), {}, tree.childImage(node, r));
            // The text goes into the "Title" cell whatever the grouping; listChildren chooses the
            // heading shown above it.
            model.setCell(row, QStringLiteral("Title"), tree.childText(node, r).toString());
        }
    }
    status(ItemCountText(LV.rows().count()));
}

// The key is not used: ItemClick reads the tree's selection, which must be set beforehand, as
// OpenNode does.
void Activation::TV_NodeClick(const QString &key)
{
    Q_UNUSED(key);
    if (state_.ListFillCount != 0)
        return; // a fill let the event loop run: the correction timer puts the list right
    // A click lists the node even just after an expansion, so the mark is dropped here. It still
    // holds back the activation that comes from the timer.
    state_.NodeExpanded = false;
    ItemClick(nullptr);
    TV.setFocus();
}

void Activation::OpenNode(const QString &key)
{
    if (!TV.selectNode(key))
        return;
    state_.ObjectClicked = ClickedControl::Tree;
    TV_NodeClick(key);
}

void Activation::TV_Expand(const QString &key)
{
    TV.selectNode(key);
    state_.NodeExpanded = true;
}

void Activation::TV_Collapse(const QString &key)
{
    Q_UNUSED(key);
    state_.NodeCollapsed = true;
}

// Moving through the tree by keys lists nothing at once; the timer lists the node on which the
// selection comes to rest.
void Activation::TV_KeyUp()
{
    state_.LastKeyedTree = true;
    RestartListTimer();
}

// The wait counts from the latest call, so a quick run of key presses ends in one check instead of
// a query for each node passed.
void Activation::RestartListTimer()
{
    tmrCorrectList.stop();
    tmrCorrectList.start();
}

void Activation::tmrCorrectList_Timer()
{
    tmrCorrectList.stop();
    if (!state_.LastKeyedTree)
        return;
    if (state_.ListFillCount != 0) {
        RestartListTimer(); // check again once the fill under way is done
        return;
    }
    // Nothing is listed again when the rows already suit the selected node, which spares a second
    // query.
    if (ListNeedsCorrection(TV.nodes(), TV.selectedKey(), LV.rows()))
        ItemClick(nullptr);
}
