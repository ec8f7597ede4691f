#pragma once
// The node paths the address bar completes from, as the last tree build left
// them: a copy of every node's text with each parent's children sorted by
// their text without regard to letter case (equal texts in node order). A
// path is looked up by walking that copy, so no list of every full path is
// made and sorted at each build. Later changes to the tree (nodes added,
// renamed or removed by other commands) reach it at the next build.
#include <QString>
#include <algorithm>
#include <vector>

namespace platform {
class KeyedTreeModel;
}

class NodePathIndex {
public:
    void rebuild(const platform::KeyedTreeModel &tree);
    void clear();
    qint32 count() const { return qint32(entries_.size()); }
    // The tree's generation the copy was taken at.
    quint64 generation() const { return generation_; }

    // The first node path, in the order of a sorted list that ignores letter
    // case, that begins with `text` regardless of letter case; empty when none
    // (also for an empty text).
    QString complete(const QString &text) const;
    // The key of the first node, in node order, whose path is `text` exactly
    // (letter case counts); empty when none.
    QString keyOf(const QString &text) const;

private:
    struct Entry {
        QString text;
        QString folded; // the text case-folded: the order of the children
        QString key;
        qint32 parent = -1;
        qint32 firstChild = 0; // into children_
        qint32 childCount = 0;
    };
    struct Span {
        qint32 first = 0;
        qint32 count = 0;
    };
    Span childrenOf(qint32 entry) const;
    // The range of `span` whose folded texts equal (or, with `prefix`, begin with) `folded`.
    Span matching(Span span, const QString &folded, bool prefix) const;
    qint32 completeIn(Span span, QStringView rest) const;
    qint32 exactIn(Span span, QStringView rest) const;
    QString foldedPath(qint32 entry) const;
    QString path(qint32 entry) const;

    std::vector<Entry> entries_;  // in node order: entry i is the node of Index i + 1
    std::vector<qint32> children_; // each parent's children, sorted, one run per parent
    Span tops_;
    quint64 generation_ = 0;
};

// Simple case folding of every character, the fold the completion orders by.
QString FoldedText(QStringView text);

// Sorts by merging the runs already in order: the groupings add their values
// in the catalogue's order, which for most texts is this one already, so the
// children of a node are mostly one or a few runs. `less` must be a strict
// total order.
template <typename It, typename Less>
void SortByRuns(It first, It last, Less less)
{
    std::vector<It> bounds{first};
    for (It i = first; i != last;) {
        i = std::is_sorted_until(i, last, less);
        bounds.push_back(i);
    }
    // bounds[k], bounds[k + 1] delimit run k; merge neighbours until one run is left.
    while (bounds.size() > 2) {
        std::vector<It> merged{bounds.front()};
        size_t k = 0;
        for (; k + 2 < bounds.size(); k += 2) {
            std::inplace_merge(bounds[k], bounds[k + 1], bounds[k + 2], less);
            merged.push_back(bounds[k + 2]);
        }
        if (k + 1 < bounds.size())
            merged.push_back(bounds.back()); // an odd run left over
        bounds = std::move(merged);
    }
}
