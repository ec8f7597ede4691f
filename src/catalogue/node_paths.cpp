/*
 * Keeps a flat copy of the tree, with numbers in place of pointers, and looks typed paths up in
 * it. rebuild copies each node's text, key and parent, then lays the children of each parent out
 * as one sorted run in children_, described by a Span. complete and keyOf start from the top run,
 * split the path at separators and go down run by run through matching. The binary search there
 * relies on the order rebuild made, so both must compare folded texts alike.
 */
#include "catalogue/node_paths.h"

#include <algorithm>

#include "platform/ui/keyed_tree.h"

using platform::KeyedTreeModel;
using platform::TreeNode;

QString FoldedText(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            to[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        } else if (QChar::isSurrogate(c)) {
            to[i] = QChar(c); // characters beyond the first plane keep their case
        } else {
            const char32_t f = QChar::toCaseFolded(char32_t(c));
            to[i] = QChar::requiresSurrogates(f) ? QChar(c) : QChar(char16_t(f));
        }
    }
    return out;
}

void NodePathIndex::clear()
{
    entries_.clear();
    children_.clear();
    tops_ = {};
}

void NodePathIndex::rebuild(const KeyedTreeModel &tree)
{
    clear();
    generation_ = tree.generation();
    entries_.resize(size_t(tree.count()));
    // The tree numbers its nodes from 1, the entries from 0. All entries are filled before the
    // first run is sorted, because the sort reads their folded texts by number.
    for (qint32 i = 0; i < tree.count(); ++i) {
        const TreeNode *n = tree.nodeAt(i + 1);
        Entry &e = entries_[size_t(i)];
        e.text = n->text;
        e.folded = FoldedText(n->text);
        e.key = n->key;
        e.parent = n->parent ? n->parent->index - 1 : -1;
    }
    children_.reserve(entries_.size());
    // Equal texts stay in node order: the entry's number decides between them.
    auto before = [&](qint32 a, qint32 b) {
        const int c = entries_[size_t(a)].folded.compare(entries_[size_t(b)].folded);
        return c < 0 || (c == 0 && a < b);
    };
    auto sortedRun = [&](const std::vector<TreeNode *> &nodes) {
        Span span{qint32(children_.size()), qint32(nodes.size())};
        for (const TreeNode *n : nodes)
            children_.push_back(n->index - 1);
        SortByRuns(children_.begin() + span.first, children_.end(), before);
        return span;
    };
    tops_ = sortedRun(tree.topNodes());
    for (qint32 i = 0; i < tree.count(); ++i) {
        const TreeNode *n = tree.nodeAt(i + 1);
        if (n->children.empty())
            continue;
        const Span span = sortedRun(n->children);
        entries_[size_t(i)].firstChild = span.first;
        entries_[size_t(i)].childCount = span.count;
    }
}

NodePathIndex::Span NodePathIndex::childrenOf(qint32 entry) const
{
    if (entry < 0)
        return tops_;
    return {entries_[size_t(entry)].firstChild, entries_[size_t(entry)].childCount};
}

NodePathIndex::Span NodePathIndex::matching(Span span, const QString &folded, bool prefix) const
{
    const auto begin = children_.begin() + span.first, end = begin + span.count;
    // Texts with a common beginning stand side by side, from the first one not less than it. With
    // "abba", "abc" and "b" in the run and the prefix "ab", the search stops at "abba" and the
    // loop below at "b", so the span counts 2. An empty prefix takes the whole run.
    const auto first = std::lower_bound(begin, end, folded,
                                        [&](qint32 e, const QString &f) { return entries_[size_t(e)].folded < f; });
    auto last = first;
    while (last != end && (prefix ? entries_[size_t(*last)].folded.startsWith(folded)
                                  : entries_[size_t(*last)].folded == folded))
        ++last;
    return {qint32(first - children_.begin()), qint32(last - first)};
}

QString NodePathIndex::foldedPath(qint32 entry) const
{
    QString p = entries_[size_t(entry)].folded;
    for (qint32 e = entries_[size_t(entry)].parent; e >= 0; e = entries_[size_t(e)].parent)
        p = entries_[size_t(e)].folded + KeyedTreeModel::kPathSeparator + p;
    return p;
}

QString NodePathIndex::path(qint32 entry) const
{
    QString p = entries_[size_t(entry)].text;
    for (qint32 e = entries_[size_t(entry)].parent; e >= 0; e = entries_[size_t(e)].parent)
        p = entries_[size_t(e)].text + KeyedTreeModel::kPathSeparator + p;
    return p;
}

// `rest` is the part of the path still to be matched within `span`. Each call goes one level down
// and takes at least a separator off it, so the recursion ends.
qint32 NodePathIndex::completeIn(Span span, QStringView rest) const
{
    // A child whose text begins with the rest: the first in sorted order comes
    // before every other such child and before all their descendants.
    qint32 best = -1;
    QString bestPath;
    auto consider = [&](qint32 e) {
        if (e < 0)
            return;
        // Whole paths are compared because the separator takes part in the order: "a\z" comes
        // before "ab" but after "a!b". Of equal folded paths the lower entry wins.
        const QString p = foldedPath(e);
        if (best < 0 || p < bestPath || (p == bestPath && e < best)) {
            best = e;
            bestPath = p;
        }
    };
    const Span starts = matching(span, FoldedText(rest), true);
    if (starts.count > 0)
        consider(children_[size_t(starts.first)]);
    // Or the rest goes on below a child: its text, "\" and more.
    for (qsizetype at = rest.indexOf(KeyedTreeModel::kPathSeparator); at >= 0;
         at = rest.indexOf(KeyedTreeModel::kPathSeparator, at + 1)) {
        // A node's own text may hold a separator, so every split is tried: "AC\DC\Ba" is read as
        // "AC" with "DC\Ba" below it, and as "AC\DC" with "Ba" below it.
        const Span parents = matching(span, FoldedText(rest.left(at)), false);
        for (qint32 i = 0; i < parents.count; ++i) {
            const qint32 e = children_[size_t(parents.first + i)];
            consider(completeIn(childrenOf(e), rest.mid(at + 1)));
        }
    }
    return best;
}

// Different nodes can spell the same path, so the search goes on after a hit and keeps the lowest
// entry number, the first in node order.
qint32 NodePathIndex::exactIn(Span span, QStringView rest) const
{
    qint32 best = -1;
    auto consider = [&](qint32 e) {
        if (e >= 0 && (best < 0 || e < best))
            best = e;
    };
    // The runs are sorted by folded text, so the search must use it. The texts are then compared
    // as written: for "Rock", a "ROCK" in the same span is dropped.
    const Span equal = matching(span, FoldedText(rest), false);
    for (qint32 i = 0; i < equal.count; ++i) {
        const qint32 e = children_[size_t(equal.first + i)];
        if (entries_[size_t(e)].text == rest)
            consider(e);
    }
    for (qsizetype at = rest.indexOf(KeyedTreeModel::kPathSeparator); at >= 0;
         at = rest.indexOf(KeyedTreeModel::kPathSeparator, at + 1)) {
        const QStringView head = rest.left(at);
        const Span parents = matching(span, FoldedText(head), false);
        for (qint32 i = 0; i < parents.count; ++i) {
            const qint32 e = children_[size_t(parents.first + i)];
            if (entries_[size_t(e)].text == head)
                consider(exactIn(childrenOf(e), rest.mid(at + 1)));
        }
    }
    return best;
}

QString NodePathIndex::complete(const QString &text) const
{
    // An empty rest begins every text, so without this test the first top node would be offered.
    if (text.isEmpty())
        return {};
    const qint32 e = completeIn(tops_, text);
    return e < 0 ? QString() : path(e);
}

QString NodePathIndex::keyOf(const QString &text) const
{
    const qint32 e = exactIn(tops_, text);
    return e < 0 ? QString() : entries_[size_t(e)].key;
}
