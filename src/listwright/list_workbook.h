#pragma once
// The listing as a workbook: one sheet with the title "Listwright" over
// columns A and B (merged), the headers "Author" and "Title" in row 3, then
// one row per title from row 4, the artist repeated on every row. Columns A
// and B are text columns in Comic Sans MS 7, so whatever a user types there
// stays text as well; a filter sits on the headers without a criterion, so
// every row shows.
#include <QString>
#include <memory>

#include "listwright/write_listing.h"
#include "platform/office/workbook.h"

class ListingView;

class ListWorkbook final : public ListingOutput {
public:
    // The first row of the data (row 4), counting from 0.
    static constexpr int kFirstDataRow = 3;

    // Lays out the sheet (BuildWorkbook), to be written to `path` (a staged
    // file); `rowCount` rows will follow. False, with error(), when the rows
    // cannot fit in a sheet or a step fails.
    bool Build(long rowCount, const QString &path, ListingView &view);
    void artistLine(const QString &artist, const IndexEntry *starts) override;
    void titleLine(const QString &artist, const QString &title) override;
    // Sets the filter and the active cell and writes the file (FinishWorkbook).
    bool Finish();

    QString error() const;

private:
    std::unique_ptr<office::Workbook> book_;
    office::Workbook::FormatId data_ = -1;
    int nextRow_ = kFirstDataRow;
    QString error_;
};
