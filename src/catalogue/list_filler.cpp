#include "catalogue/list_filler.h"

#include "catalogue/tree_builder.h"
#include "platform/ado/recordset.h"
#include "platform/ado/variant.h"
#include "platform/eventloop.h"
#include "shell/translation.h"

namespace {

const QString kMP3Image = QStringLiteral("MP3");

platform::ListColumn headed(const char *key, qint32 width)
{
    const QString k = QString::fromLatin1(key);
    return {k, ColumnHeader(k), width, k};
}

QString warningCaption()
{
    return GetTranslation(QStringLiteral("Search"), QStringLiteral("Warning"), QStringLiteral("Warning"));
}

QString noItemsFound()
{
    return GetTranslation(QStringLiteral("Search"), QStringLiteral("NoItemsFound"), QStringLiteral("No items found."));
}

const QString kWarningKey = QStringLiteral("Warning");

platform::ListColumn blank(const char *key, qint32 width)
{
    return {QString::fromLatin1(key), QString(), width};
}

QString textOf(const QVariant &v)
{
    return ado::IsNull(v) || !v.isValid() ? QString() : v.toString();
}

// Lowers the fill count on every way out of a fill.
class FillCount {
public:
    explicit FillCount(qint32 &count) : count_(count) { ++count_; }
    ~FillCount() { --count_; }

private:
    qint32 &count_;
};

} // namespace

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

void RetextListing(platform::KeyedListView &list)
{
    platform::KeyedListModel &model = list.rows();
    for (int c = 0; c < int(model.columns().size()); ++c) {
        const platform::ListColumn &column = model.columns()[c];
        if (column.key == kWarningKey)
            model.setColumnCaption(c, warningCaption());
        else if (!column.captionKey.isEmpty())
            model.setColumnCaption(c, ColumnHeader(column.captionKey));
    }
    if (model.columnIndex(kWarningKey) >= 0 && model.count() == 1)
        model.setCell(0, kWarningKey, noItemsFound());
}

RowFilter NodeRowFilter(GroupField field, const QString &value)
{
    if (field == GroupField::ArtistAndAlbum || field == GroupField::CD)
        return {};
    const QString name = GroupFieldName(field);
    if (field == GroupField::Path) {
        // The files directly in the folder: its path with case, then no further "/".
        return [value](const ado::Recordset &row) {
            const QString path = textOf(row.Value(QStringLiteral("Path")));
            return path.startsWith(value) && path.indexOf(u'/', value.size()) < 0;
        };
    }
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
        if (number && id > 0) {
            if (const std::optional<QString> label = cds.label(id))
                return *label;
        }
        return text;
    };
}

void StartNewListing(platform::KeyedListView &list)
{
    list.scrollToTop();
}

FillResult FillListView(platform::KeyedListView &list, ado::Recordset *rows, qint32 &ListFillCount,
                        const FillOptions &options)
{
    FillResult result;
    FillCount counting(ListFillCount);
    result.opened = rows && rows->State() == ado::adStateOpen;
    const bool anyRows = result.opened && rows->RecordCount() > 0;
    std::optional<platform::BusyCursor> busy;
    if (anyRows) {
        // The window answers once before the rows go in; nothing yields while
        // the list is half filled.
        busy.emplace();
        platform::yieldEvents();
    }
    if (options.clearFirst)
        StartNewListing(list);
    platform::KeyedListView::Fill fill(list);
    platform::KeyedListModel &model = list.rows();
    if (options.clearFirst)
        model.clear();
    list.setColumns(CatalogueColumns());
    if (!result.opened)
        return result;
    if (!anyRows) {
        const int row = model.addRow(QStringLiteral("/0"));
        list.setColumns(WarningColumns());
        model.setCell(row, kWarningKey, noItemsFound());
        result.warningRow = row >= 0;
        return result;
    }

    // Columns 1 to 8 take the fields of the same names; "Label" comes from the labels.
    static const char *const kFields[] = {"Title", "Artist", "Album", "Year", "Comment", "Genre", "Disk_Label", "Path"};
    int fieldIndex[8];
    for (int i = 0; i < 8; ++i)
        fieldIndex[i] = rows->Fields().IndexOf(QString::fromLatin1(kFields[i]));
    const int pathField = fieldIndex[7];
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        if (options.keepGoing && !options.keepGoing()) {
            result.stopped = true;
            break;
        }
        if (options.filter && !options.filter(*rows)) {
            ++result.filtered;
            continue;
        }
        const int row = model.addRow(kFileRowPrefix + textOf(rows->Value(pathField)), {}, kMP3Image);
        if (row < 0) {
            ++result.duplicates;
            continue;
        }
        for (int i = 0; i < 8; ++i) {
            const QVariant value = fieldIndex[i] < 0 ? QVariant() : rows->Value(fieldIndex[i]);
            model.setCell(row, i + 1, i == 6 && options.labels ? options.labels(value) : textOf(value));
        }
        ++result.added;
    }
    return result;
}
