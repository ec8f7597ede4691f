#pragma once
// Opening a tree node or a list row. A value node or row becomes a query on
// the catalogue whose rows fill the list; a group node (or an artist of the
// artist-and-album grouping) lists its child nodes; a playlist node lists its
// playlist's entries; a file row plays. The pane's title and picture, the
// address bar, the status text and the lists hand-over follow what the list
// shows. After fast keyboard moves through the tree a short timer checks that
// the list still belongs to the selected node and opens it again when not.
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "catalogue/listing_statements.h"
#include "catalogue/node_keys.h"
#include "catalogue/ui/browsing_state.h"

class ADOclass;
class AddressBar;
class CDLabelCollection;
class WebPane;
namespace platform {
class KeyedListModel;
class KeyedListView;
class KeyedTreeModel;
class KeyedTreeView;
struct TreeNode;
} // namespace platform

// What the activation asks of the window around it. Unset members do nothing.
struct BrowsingHooks {
    // The status bar's "Blank" panel.
    std::function<void(const QString &text)> setStatus;
    // The four file commands, through the window's one enabling rule.
    std::function<void(bool enabled)> enableFileCommands;
    // "Create lists w/ ListView's contents".
    std::function<void(bool enabled)> enableListsCommand;
    // Plays a file row's file (PlayMP3), with the list it was chosen in.
    std::function<void(const QString &path, platform::KeyedListView &list)> PlayMP3;
};

// Lists the entries of the playlist named `name` (its row in table Lists)
// from its file. A playlist whose row or file is missing, unreadable or empty
// is "not ready": the user is told, the list keeps its rows and the answer is false.
bool ListPlaylist(ADOclass &db, platform::KeyedListView &list, const QString &name);

class Activation : public QObject {
    Q_OBJECT
public:
    static constexpr int kCorrectionMs = 250;

    Activation(ADOclass &db, BrowsingState &state, platform::KeyedTreeView &tree, platform::KeyedListView &list,
               WebPane &pane, AddressBar &address, const CDLabelCollection &cds, BrowsingHooks hooks = {});

    // Opens the tree's selected node (list null) or the selected row of `list`
    // (the catalogue list or the search window's list).
    void ItemClick(platform::KeyedListView *list = nullptr);
    // The tree's node click; dropped while a list is being filled.
    void TV_NodeClick(const QString &key);
    void TV_Click() { state_.ObjectClicked = ClickedControl::Tree; }
    void TV_Expand(const QString &key);
    void TV_Collapse(const QString &key);
    void TV_KeyUp();
    void RestartListTimer();
    // Lists the child nodes of `node` as rows.
    void ShowItems(const platform::TreeNode *node);
    // Selects the node and opens it, as Enter in the address bar does.
    void OpenNode(const QString &key);
    // The list shows nothing (a scan has changed what it listed): its rows
    // go, the file and lists commands go off, the pane's texts and picture
    // empty and the address bar names no node.
    void EmptyList();
    // After a full build of the tree, which loses the tree's selection: the
    // node whose listing the list still shows is selected again and the
    // address names it as the tree now does.
    void TreeRebuilt();

    QTimer tmrCorrectList;
    void tmrCorrectList_Timer();

    BrowsingHooks &hooks() { return hooks_; }

private:
    void listCatalogue(GroupField field, const QString &key, const platform::TreeNode *node,
                       platform::KeyedListView *fromList);
    void listPlaylist(const QString &key);
    void listChildren(const platform::TreeNode *node);
    void setListsCommand(std::optional<ListQuery> statement);
    void status(const QString &text);

    ADOclass &db_;
    BrowsingState &state_;
    platform::KeyedTreeView &TV;
    platform::KeyedListView &LV;
    WebPane &pane_;
    AddressBar &address_;
    const CDLabelCollection &cds_;
    BrowsingHooks hooks_;
    // The node or row key whose listing the list shows; empty when none.
    QString listedKey_;
};
