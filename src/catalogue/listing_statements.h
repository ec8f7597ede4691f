#pragma once
// The statements behind a tree node's listing, and the check that the list
// still shows the selected node.
#include <QString>
#include <optional>

#include "catalogue/list_generator.h"
#include "catalogue/node_keys.h"

namespace platform {
class KeyedListModel;
class KeyedTreeModel;
} // namespace platform

// The statement that lists a catalogue node's rows: its field, its value (the
// key without its prefix) and, for an album under its artist, the artist's and
// the album's node texts. None for a playlist, whose rows come from its file.
// Values reach LIKE with their "%", "_" and "\" taken literally.
std::optional<ListQuery> NodeStatement(GroupField field, const QString &value, const QString &artistText = {},
                                           const QString &albumText = {});

// Whether the list no longer shows the tree's selected node: its first row's
// cell in the column of the node's grouping does not begin with the node's
// first character. False when there is nothing to compare (no rows, the root,
// a group node, a node whose grouping has no such column).
bool ListNeedsCorrection(const platform::KeyedTreeModel &tree, const QString &selectedKey,
                         const platform::KeyedListModel &list);
