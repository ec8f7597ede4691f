#pragma once
// What the catalogue window's browsing pieces share while the program runs:
// the fill guard, the last clicked and keyed controls, the tree's expansion
// marks and the statement of the listing the list shows. The window owns one
// and hands it to each piece (and to the search window, which fills lists
// and opens popups too).
#include <QPointer>
#include <QString>
#include <optional>

#include "catalogue/list_generator.h"

namespace platform {
class KeyedListView;
}

enum class ClickedControl { None, Tree, List };

struct BrowsingState {
    // List fills under way; a tree click that arrives during one is dropped.
    qint32 ListFillCount = 0;
    // The file popup was opened on the search window's list, not on the catalogue list.
    bool PopupFromSearch = false;
    // The search window's results list while the window is open.
    QPointer<platform::KeyedListView> SearchList;
    // The control the user clicked last in the catalogue window.
    ClickedControl ObjectClicked = ClickedControl::None;
    // The tree is the control in which a key was last released.
    bool LastKeyedTree = false;
    // Set by the tree's collapse and expand events, consumed by the next activation.
    bool NodeCollapsed = false;
    bool NodeExpanded = false;
    // The catalogue listing the list shows, for the lists hand-over; none when
    // the list shows anything else (group nodes, a playlist, nothing found).
    std::optional<ListQuery> LastListSQL;
};
