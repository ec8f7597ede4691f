#pragma once
// A workbook (.xlsx) of one sheet, written by libxlsxwriter: cell formats,
// column widths, merged ranges, text cells, the active cell and an
// autofilter. Every cell is text: a value that looks like a number or a
// formula ("1999", "=1+1") is stored as the text it is. Rows and columns
// count from 0 and are written from the top down (a row above one already
// written is refused): the sheet goes to the disk as it is written, so a
// list of any length takes little memory.
//
// A call that fails keeps libxlsxwriter's description of the failure; the
// first failure wins and later calls do nothing, so a caller may write a
// whole sheet and check once. Nothing is on the disk before close().
#include <QString>
#include <memory>
#include <vector>

#include "platform/office/font.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace office {

struct CellFormat {
    Font font;
    Align align = Align::Left;
    bool text = false; // number format "@": what a user types there stays text too
};

class Workbook {
public:
    // The most rows a sheet holds, and the longest text a cell holds.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxTextLength = 32767;

    // A workbook that close() writes to `path`.
    explicit Workbook(const QString &path);
    ~Workbook(); // without close() nothing is written
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    using FormatId = int;
    FormatId addFormat(const CellFormat &format);

    bool setColumns(int first, int last, double width, FormatId format);
    // Empty text is a blank cell of that format. Text longer than a cell
    // holds is cut to kMaxTextLength characters.
    bool writeText(int row, int column, const QString &text, FormatId format);
    bool mergeRange(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                    FormatId format);
    void setActiveCell(int row, int column);
    // Filter buttons over the range's first row; no criterion, so every row shows.
    bool autofilter(int firstRow, int firstColumn, int lastRow, int lastColumn);

    // Writes the file. False, with the reason in error(), when any call failed.
    bool close();
    bool failed() const { return !error_.isEmpty(); }
    QString error() const { return error_; }

    // "B7" for row 6, column 1.
    static QString cellName(int row, int column);

private:
    // `where` names the failing call; it is asked only on a failure.
    template <typename Where>
    bool check(int code, Where where);
    // The cell text of `text` as UTF-8 with its closing NUL, valid until the next call.
    const char *utf8(const QString &text);

    QString path_;
    lxw_workbook *book_ = nullptr;
    lxw_worksheet *sheet_ = nullptr;
    std::vector<lxw_format *> formats_;
    QByteArray utf8_; // each cell's text, in one buffer reused
    QString error_;
};

} // namespace office
