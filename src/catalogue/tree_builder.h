#pragma once
// The tree of groupings: one root, a group node per switched-on grouping and
// under each the distinct values of its field, read from the catalogue. Node
// keys are those of node_keys.h. The builder also keeps the CD descriptions
// the file list shows, read anew by every build.
//
// What differs between the programs that show this tree comes in as
// arguments: the group captions, the order of the group nodes and the order
// in which the groupings are loaded, and the switched-on groupings.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/node_keys.h"

class ADOclass;
namespace platform {
class KeyedTreeModel;
class ProgressSink;
} // namespace platform
namespace ado {
class Recordset;
}

// The CD descriptions by CD ID (table CDs), for the list's "Label" cells.
class CDLabelCollection {
public:
    void clear() { labels_.clear(); }
    void insert(qint64 id, const QString &label) { labels_.insert(id, label); }
    std::optional<QString> label(qint64 id) const;
    qsizetype count() const { return labels_.size(); }

private:
    QHash<qint64, QString> labels_;
};

struct TreeLayout {
    // The group nodes under the root, in this order.
    std::vector<GroupField> groupOrder;
    // The order in which the groupings get their value nodes (it decides which
    // grouping's query gives the artist nodes of the artist-and-album grouping).
    std::vector<GroupField> loadOrder;
    // Switched-on groupings, by GroupField; Path is always on.
    std::array<bool, kGroupFieldCount> on{};
    // The text of a group node, by its key ("ByTitle", "ByTitleFirstLetter", ...).
    std::function<QString(const QString &groupKey)> caption;
};

// Tunedeck's tree: the group captions of the language file, the groupings
// loaded in the order of the settings' GroupFields, Path last.
TreeLayout TunedeckTreeLayout(const std::array<bool, kGroupFieldCount> &loadGroup);
// The progress text of loading a grouping ("Adding Title information...").
QString AddingInformationText(GroupField field);

class TreeBuilder {
public:
    TreeBuilder(ADOclass &db, platform::KeyedTreeModel &tree, TreeLayout layout,
                platform::ProgressSink *progress = nullptr);
    ~TreeBuilder();

    // An empty key builds the whole tree anew. A grouping's field name adds
    // that grouping (when switched on) or removes it (when off). Either way the
    // CD descriptions are read anew. A call made while a build is under way
    // (through a yield to the event loop) does nothing and answers false.
    bool LoadTreeView(const QString &key = {});
    void setGroupingOn(GroupField field, bool on) { layout_.on[size_t(field)] = on; }
    // Where the builds show their steps; none when null.
    void setProgress(platform::ProgressSink *progress) { progress_ = progress; }
    bool groupingOn(GroupField field) const;
    // Gives every group node the text of the layout's captions (after a change of language).
    void RetextGroupNodes();

    const CDLabelCollection &CDLabels() const { return cdLabels_; }
    // The CD commands keep the descriptions up to date between builds.
    CDLabelCollection &CDLabels() { return cdLabels_; }

private:
    void loadCDLabels();
    void addGroupNode(GroupField field);
    void LoadGroupNodes(const QString &key);
    void loadGrouping(GroupField field);
    std::shared_ptr<ado::Recordset> query(const QString &sql);
    struct TextValues;
    void readTextValues();

    ADOclass &db_;
    platform::KeyedTreeModel &tree_;
    TreeLayout layout_;
    platform::ProgressSink *progress_;
    CDLabelCollection cdLabels_;
    bool building_ = false;
    std::unique_ptr<TextValues> textValues_; // during a build
};
