#pragma once
// The file list's rows from a recordset of catalogue rows (table MP3s): the
// column set, one row per file keyed "/" + its path, the "Label" cell from the
// CD descriptions, and the single warning row of an empty result. Which rows
// of the recordset are taken and where the "Label" text comes from are the
// caller's: a tree listing keeps the rows of the opened node, a search takes
// every row.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "catalogue/node_keys.h"
#include "platform/ui/keyed_list.h"

class CDLabelCollection;
namespace ado {
class Recordset;
}

// The ten columns of a list of catalogue rows, captions from the language file.
QList<platform::ListColumn> CatalogueColumns();
// The two columns of the warning row.
QList<platform::ListColumn> WarningColumns();
// The four columns of a playlist's entries.
QList<platform::ListColumn> PlaylistColumns();
// The two columns of a list of nodes, the second under `caption`; a caption
// that is a column header names that header's key in `captionKey`.
QList<platform::ListColumn> NodeColumns(const QString &caption, const QString &captionKey = {});
// A change of language: the column headers of `list`, and the text of its
// warning row, in the new words. Rows, widths and order stay.
void RetextListing(platform::KeyedListView &list);

// Whether the current row of a recordset is taken.
using RowFilter = std::function<bool(const ado::Recordset &row)>;
// The "Label" cell of a row from its Disk_Label value.
using LabelSource = std::function<QString(const QVariant &diskLabel)>;

// The rows of a tree listing that belong to the opened node of `field` and
// value (the key without its prefix): a text value begins the field's text
// regardless of letter case (an artist value may also stand anywhere in the
// artist); an empty value takes the rows whose field is empty or missing; a
// folder takes the files directly inside it, its letter case kept; an album
// under its artist and a CD take every row.
RowFilter NodeRowFilter(GroupField field, const QString &value);
// The CD's description for a Disk_Label that is the ID of a known CD; any
// other value (no CD, a CD no longer there) as its own text. `cds` must outlive the source.
LabelSource CDLabelSource(const CDLabelCollection &cds);

struct FillOptions {
    RowFilter filter;               // none: every row is taken
    LabelSource labels;             // none: the Disk_Label text
    bool clearFirst = true;
    std::function<bool()> keepGoing; // asked before each row; false ends the fill (its window was closed)
};

struct FillResult {
    bool opened = false;     // the recordset was open
    qint32 added = 0;        // file rows added
    qint32 duplicates = 0;   // rows refused because their path was listed already
    qint32 filtered = 0;     // rows the filter left out
    bool warningRow = false; // the result was empty: the "No items found." row stands alone
    bool stopped = false;    // keepGoing ended the fill early
};

// Brings a list about to take a new listing back to its first row. The view
// keeps its scroll offset across a change of rows, so without this a listing
// would open where the one before it was left.
void StartNewListing(platform::KeyedListView &list);

// Fills `list` from `rows` (possibly null or not open: the columns and no
// rows); a list emptied first starts at its first row. `ListFillCount` is
// raised for the fill's length, so tree clicks that arrive while it lets the
// event loop run are dropped.
FillResult FillListView(platform::KeyedListView &list, ado::Recordset *rows, qint32 &ListFillCount,
                        const FillOptions &options = {});
