#pragma once
// The file list filled from a recordset of catalogue rows, with the columns,
// row filters and "Label" cells of list_filler.h.
#include <functional>

#include "catalogue/list_filler.h"
#include "platform/ui/keyed_list.h"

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
