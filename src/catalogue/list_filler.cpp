/*
 * Supplies what a file list needs to show catalogue rows: column sets, a filter that decides which
 * recordset rows belong to a tree node, and a source for the disk label's text. Column keys double
 * as cell names and, where a caption key is set, as the link back to the language file, which lets
 * a listing be relabelled in place. Filters and label sources are closures that the caller runs
 * row by row.
 */
#include "catalogue/list_filler.h"

#include "catalogue/tree_builder.h"
#include "platform/ado/recordset.h"
#include "platform/ado/variant.h"
#include "shell/translation.h"

namespace {

// The key is stored a second time as the caption key, so RetextListing can look the caption up
// again after a change of language.
platform::ListColumn headed(const char *key, qint32 width)
{
    const QString k = QString::fromLatin1(key);
    return {k, ColumnHeader(k), width, k};
}

QString warningCaption()
{
    return GetTranslation(QStringLiteral("Search"), QStringLiteral("Warning"), QStringLiteral("Warning"));
}

platform::ListColumn blank(const char *key, qint32 width)
{
    return {QString::fromLatin1(key), QString(), width};
}

// Null and invalid values both become an empty text, so the filters treat a missing field like an
// empty one.
QString textOf(const QVariant &v)
{
    return ado::IsNull(v) || !v.isValid() ? QString() : v.toString();
}

} // namespace

QString NoItemsFoundText()
{
    return GetTranslation(QStringLiteral("Search"), QStringLiteral("NoItemsFound"), QStringLiteral("No items found."));
}

QList<platform::ListColumn> CatalogueColumns()
{
    return {blank("Icon", 450),    headed("Title", 2400), headed("Artist", 2400), headed("Album", 2400),
            headed("Year", 800),   headed("Comment", 1200), headed("Genre", 900), headed("Label", 1000),
            headed("Path", 2000),  blank("Non", 500)};
}

QList<platform::ListColumn> WarningColumns()
{
    return {blank("Icon", 450), {kWarningKey, warningCaption(), 2400}};
}

QList<platform::ListColumn> PlaylistColumns()
{
    return {blank("Icon", 450), headed("Denomination", 2400), headed("Path", 2000), blank("Non", 500)};
}

QList<platform::ListColumn> NodeColumns(const QString &caption, const QString &captionKey)
{
    return {blank("Icon", 300), {QStringLiteral("Title"), caption, 3200, captionKey}};
}

void RetextListing(platform::KeyedListModel &model)
{
    for (int c = 0; c < int(model.columns().size()); ++c) {
        const platform::ListColumn &column = model.columns()[c];
        // The warning column is tested first because it carries no caption key; blank columns have
        // none either and keep their empty caption.
        if (column.key == kWarningKey)
            model.setColumnCaption(c, warningCaption());
        else if (!column.captionKey.isEmpty())
            model.setColumnCaption(c, ColumnHeader(column.captionKey));
    }
    if (model.columnIndex(kWarningKey) >= 0 && model.count() == 1)
        model.setCell(0, kWarningKey, NoItemsFoundText());
}

RowFilter NodeRowFilter(GroupField field, const QString &value)
{
    // This is an empty function, not one that returns true. Calling it would throw
    // std::bad_function_call, so test it before use.
    if (field == GroupField::ArtistAndAlbum || field == GroupField::CD)
        return {};
    const QString name = GroupFieldName(field);
    // The value has to end in "/": for "/m/a/" the file "/m/a/x.mp3" is taken, while
    // "/m/a/b/y.mp3" has another "/" after the prefix and is not.
    if (field == GroupField::Path) {
        // The files directly in the folder: its path with case, then no further "/".
        return [value](const ado::Recordset &row) {
            const QString path = textOf(row.Value(QStringLiteral("Path")));
            return path.startsWith(value) && path.indexOf(u'/', value.size()) < 0;
        };
    }
    // Must come before the prefix tests, because every text starts with an empty one and all rows
    // would pass.
    if (value.isEmpty())
        return [name](const ado::Recordset &row) { return textOf(row.Value(name)).isEmpty(); };
    if (field == GroupField::Artist) {
        return [name, value](const ado::Recordset &row) {
            const QString artist = textOf(row.Value(name));
            return artist.startsWith(value, Qt::CaseInsensitive) || KeyValue(artist).contains(value);
        };
    }
    return [name, value](const ado::Recordset &row) {
        return textOf(row.Value(name)).startsWith(value, Qt::CaseInsensitive);
    };
}

LabelSource CDLabelSource(const CDLabelCollection &cds)
{
    return [&cds](const QVariant &diskLabel) {
        const QString text = textOf(diskLabel);
        bool number = false;
        const qint64 id = text.toLongLong(&number);
        // A label of "7" gives the description of CD 7 if there is one, else "7"; "0" and "7a"
        // stay as they are.
        if (number && id > 0) {
            if (const std::optional<QString> label = cds.label(id))
                return *label;
        }
        return text;
    };
}
