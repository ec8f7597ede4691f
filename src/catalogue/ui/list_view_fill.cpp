/*
 * Fills a keyed list from a recordset in one pass, a row for each record that passes the filter
 * and whose path is new. The fill count is raised first, then the event loop runs once, and only
 * after that are the rows and columns touched. A recordset that is not open leaves just the
 * columns, and an empty one gives a single warning row under its own columns.
 */
#include "catalogue/ui/list_view_fill.h"

#include "platform/ado/recordset.h"
#include "platform/ado/variant.h"
#include "platform/eventloop.h"
#include "shell/translation.h"

namespace {

const QString kMP3Image = QStringLiteral("MP3");

QString textOf(const QVariant &v)
{
    return ado::IsNull(v) || !v.isValid() ? QString() : v.toString();
}

// Lowers the fill count on every way out of a fill.
class FillCount {
public:
    // A count, not a flag: if the yield inside one fill lets another begin, it goes from 1 to 2,
    // and the inner one's end leaves the outer still counted.
    explicit FillCount(qint32 &count) : count_(count) { ++count_; }
    ~FillCount() { --count_; }

private:
    qint32 &count_;
};

} // namespace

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
        model.setCell(row, kWarningKey, NoItemsFoundText());
        result.warningRow = row >= 0;
        return result;
    }

    // Columns 1 to 8 take the fields of the same names; "Label" comes from the labels.
    static const char *const kFields[] = {"Title", "Artist", "Album", "Year", "Comment", "Genre", "Disk_Label", "Path"};
    int fieldIndex[8];
    // The positions are looked up once, before the loop; a field the recordset lacks gets a
    // negative index and its cells stay empty.
    for (int i = 0; i < 8; ++i)
        fieldIndex[i] = rows->Fields().IndexOf(QString::fromLatin1(kFields[i]));
    const int pathField = fieldIndex[7];
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        if (options.keepGoing && !options.keepGoing()) {
            result.stopped = true;
            break;
        }
        // The filter runs before the duplicate check. Of five records, one filtered out and one
        // repeating a listed path, the result is added 3, filtered 1, duplicates 1.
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
            // Index 6 is Disk_Label, which lands in column 7; it alone goes through the label
            // source when one is given.
            model.setCell(row, i + 1, i == 6 && options.labels ? options.labels(value) : textOf(value));
        }
        ++result.added;
    }
    return result;
}
