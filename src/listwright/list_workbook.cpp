/*
 * Writes the listing as rows of one sheet. Build comes first and must succeed, because it creates
 * the book and the data format that the later calls write with. Each titleLine then fills the next
 * row down, and Finish needs the final row position to size the filter before it closes the book.
 */
#include "listwright/list_workbook.h"

#include "listwright/listing_view.h"

namespace {

const QString kFont = QStringLiteral("Comic Sans MS");
constexpr quint32 kRed = 0xFF0000;
// Rows count from 0, so these are the sheet's rows 1 and 3, with row 2 left blank.
constexpr int kTitleRow = 0;
constexpr int kHeaderRow = 2;

} // namespace

bool ListWorkbook::Build(long rowCount, const QString &path, ListingView &view)
{
    view.setProgressMaximum(8);
    view.setProgressValue(0);
    view.setCaption(QStringLiteral("Listing - Creating XLS File structure..."));
    view.SetProgress(QStringLiteral("Loading Excel in memory"), true);
    // Refused before any book is created. The three rows above the data are taken off: if a sheet
    // held 10 rows, 7 titles would fit and 8 would not.
    if (rowCount > office::Workbook::kMaxRows - kFirstDataRow) {
        error_ = QStringLiteral("The list has %1 rows; a sheet holds %2 below its title and headers.")
                     .arg(rowCount)
                     .arg(office::Workbook::kMaxRows - kFirstDataRow);
        return false;
    }
    view.SetProgress(QStringLiteral("Creating the new file"), true);
    book_ = std::make_unique<office::Workbook>(path);
    office::Workbook &book = *book_;
    data_ = book.addFormat({{kFont, 7, false, false, {}}, office::Align::Left, true});
    book.setColumns(0, 0, 10.29, data_);
    book.setColumns(1, 1, 20, data_);

    view.SetProgress(QStringLiteral("Setting the title"), true);
    const auto title = book.addFormat({{kFont, 11, true, false, kRed}, office::Align::Center, false});
    book.mergeRange(kTitleRow, 0, kTitleRow, 1, QStringLiteral("Listwright"), title);

    view.SetProgress(QStringLiteral("Setting the fields' name"), true);
    const auto header = book.addFormat({{kFont, 8, true, false, {}}, office::Align::Center, false});
    book.writeText(kHeaderRow, 0, QStringLiteral("Author"), header);
    book.writeText(kHeaderRow, 1, QStringLiteral("Title"), header);

    // The column formats of the first steps are the data's format.
    view.SetProgress(QStringLiteral("Setting the columns' format"), true);
    view.SetProgress(QStringLiteral("Creating column's range for 'A'"), true);
    view.SetProgress(QStringLiteral("Creating column's range for 'B'"), true);
    view.SetProgress(QStringLiteral("Structure created"), true);
    return !book.failed();
}

void ListWorkbook::artistLine(const QString &, const IndexEntry *) {}

void ListWorkbook::titleLine(const QString &artist, const QString &title)
{
    book_->writeText(nextRow_, 0, artist, data_);
    book_->writeText(nextRow_, 1, title, data_);
    ++nextRow_;
}

bool ListWorkbook::Finish()
{
    // nextRow_ is one past the last row written: after two titles it is 5, so the filter spans
    // rows 2 to 4. With no titles it covers the headers alone.
    book_->autofilter(kHeaderRow, 0, nextRow_ - 1, 1);
    book_->setActiveCell(0, 0);
    return book_->close();
}

QString ListWorkbook::error() const
{
    // error_ is set only by the row limit, before a book exists; later failures are told by the
    // book.
    return error_.isEmpty() && book_ ? book_->error() : error_;
}
