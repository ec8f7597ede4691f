/*
 * Translates a tree node into the query that lists its rows, and checks a filled list against the
 * selected node. Values travel as bound parameters, while column names, which cannot be bound,
 * come from GroupFieldName and are joined into the text.
 */
#include "catalogue/listing_statements.h"

#include "db/likepattern.h"
#include "platform/models/keyed_list_model.h"
#include "platform/models/keyed_tree_model.h"

using platform::TreeNode;

namespace {

// The number a text begins with, as a CD node's value is read; 0 when none.
qint64 leadingNumber(const QString &text)
{
    qint64 n = 0;
    for (QChar c : text) {
        // The bound is checked before each digit is added, so the result stays below about 4.6e16
        // and cannot overflow. "12 - Live" gives 12.
        if (c < u'0' || c > u'9' || n > (qint64(1) << 52))
            break;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

} // namespace

std::optional<ListQuery> NodeStatement(GroupField field, const QString &value, const QString &artistText,
                                           const QString &albumText)
{
    using G = GroupField;
    switch (field) {
    case G::List: return std::nullopt;
    case G::Path: {
        // The folder's files and, left out again, those of its sub-folders.
        const QString folder = EscapeLike(value);
        return ListQuery{QStringLiteral("SEL_ByPath"), {folder + u'%', folder + QStringLiteral("%/%")}, true};
    }
    case G::ArtistAndAlbum:
        return ListQuery{QStringLiteral("SELECT *\rFROM MP3s\rWHERE Artist = ? AND Album = ?\rORDER BY [Title]"),
                         {artistText, albumText}};
    case G::CD:
        return ListQuery{QStringLiteral("SELECT *\rFROM MP3s\rWHERE Disk_Label = ?\rORDER BY [Title]"),
                         {leadingNumber(value)}};
    default: break;
    }
    const QString name = GroupFieldName(field);
    const QString order = QStringLiteral("\rORDER BY [") + name + u']';
    if (value.isEmpty()) {
        // The node of an empty value: the rows without one, missing values included.
        return ListQuery{QStringLiteral("SELECT *\rFROM MP3s\rWHERE (") + name + QStringLiteral(" = ? OR ") + name
                             + QStringLiteral(" IS NULL)") + order,
                         {QString(QLatin1String(""))}};
    }
    // Escaping comes first so that the "%" added afterwards remain wildcards. "Lo" becomes "Lo%"
    // for a title and "%Lo%" for an artist; other fields get no wildcard and must match as a
    // whole.
    QString pattern = EscapeLike(value);
    if (field == G::Title)
        pattern += u'%';
    else if (field == G::Artist)
        pattern = u'%' + pattern + u'%';
    return ListQuery{QStringLiteral("SELECT *\rFROM MP3s\rWHERE ") + name + QStringLiteral(" LIKE ?") + kLikeEscapeClause
                         + order,
                     {pattern}};
}

bool ListNeedsCorrection(const platform::KeyedTreeModel &tree, const QString &selectedKey,
                         const platform::KeyedListModel &list)
{
    const TreeNode *node = tree.node(selectedKey);
    // The root has no parent and a group node no grandparent, so past this point the parent is a
    // group node whose key can be read.
    if (list.count() == 0 || !node || !node->parent || !node->parent->parent)
        return false;
    // Dropping the two leading characters of the group node's key leaves the name of the list
    // column to compare.
    const std::optional<QString> cell = list.cell(0, node->parent->key.mid(2));
    if (!cell)
        return false;
    // Only first characters are compared, so a list of another node that starts with the same one
    // counts as still matching.
    return FirstCharacter(*cell) != FirstCharacter(node->text);
}
