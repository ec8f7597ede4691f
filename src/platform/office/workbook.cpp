/*
 * Passes formats, column widths, cell text and ranges to libxlsxwriter and builds the messages for
 * its failures. The constructor opens the book and its sheet, addFormat hands out ids that the
 * writing calls take, and close() ends the book's life. Library results go through check(), whose
 * error_ is the shared state: once it is set, the calls that report success return false without
 * reaching the library, and close() discards the book instead of writing it. Cell text passes
 * through cellText and utf8 first.
 */
#include "platform/office/workbook.h"

#include <QFile>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>
#include <xlsxwriter.h>

#include "platform/office/xml_text.h"

namespace office {
namespace {

// A cell holds at most kMaxTextLength characters; a longer text is cut there,
// never inside a surrogate pair.
QString cellText(const QString &text)
{
    // Filtering comes before measuring, so dropped characters do not count towards the limit. It
    // also removes U+0000, which would otherwise end the C string early.
    QString out = withoutForbiddenXml(text, true);
    if (out.size() > Workbook::kMaxTextLength) {
        qsizetype end = Workbook::kMaxTextLength;
        // Lone surrogates are gone by now, so a high one here has its partner just past the cut;
        // the text then ends one unit shorter, at 32766.
        if (out.at(end - 1).isHighSurrogate())
            --end;
        out.truncate(end);
    }
    return out;
}

} // namespace

QString Workbook::cellName(int row, int column)
{
    QString letters;
    // Letters count without a zero digit, hence the c - 1 in both places. Column 27 starts as c =
    // 28: 27 % 26 gives B, then c = 27 / 26 = 1 gives A, making "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

Workbook::Workbook(const QString &path) : path_(path)
{
    const QByteArray native = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(native.constData(), &options);
    sheet_ = book_ ? workbook_add_worksheet(book_, nullptr) : nullptr;
    // Covers both a missing book and a missing sheet; error_ is set either way, so later writes
    // stop before they use sheet_.
    if (!sheet_)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED, [] { return QStringLiteral("a new workbook"); });
}

Workbook::~Workbook()
{
    if (book_)
        lxw_workbook_free(book_);
}

// The message holds literal parentheses, so error_ is never empty after a failure, which failed()
// relies on.
template <typename Where>
bool Workbook::check(int code, Where where)
{
    if (code == LXW_NO_ERROR)
        return true;
    if (error_.isEmpty())
        error_ = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(lxw_strerror(lxw_error(code))), where());
    return false;
}

Workbook::FormatId Workbook::addFormat(const CellFormat &format)
{
    // The id -1 means no format: the writing calls turn it into a null pointer.
    if (!book_)
        return -1;
    lxw_format *f = workbook_add_format(book_);
    if (!f) {
        check(LXW_ERROR_MEMORY_MALLOC_FAILED, [] { return QStringLiteral("a cell format"); });
        return -1;
    }
    if (!format.font.name.isEmpty())
        format_set_font_name(f, format.font.name.toUtf8().constData());
    if (format.font.size > 0)
        format_set_font_size(f, format.font.size);
    if (format.font.bold)
        format_set_bold(f);
    if (format.font.underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    // 0 is libxlsxwriter's "automatic", which shows black.
    if (format.font.rgb)
        format_set_font_color(f, *format.font.rgb);
    // The two calls do not undo each other, as the library keeps horizontal and vertical alignment
    // apart.
    format_set_align(f, format.align == Align::Center ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT);
    format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
    if (format.text)
        format_set_num_format(f, "@");
    // The id is the index in this list, so entries must not be removed or reordered. The formats
    // belong to the book and are freed with it.
    formats_.push_back(f);
    return FormatId(formats_.size() - 1);
}

const char *Workbook::utf8(const QString &text)
{
    const QString cell = cellText(text);
    QStringEncoder encoder(QStringEncoder::Utf8);
    // requiredSpace is an upper bound, so the text usually ends before the buffer does; the NUL
    // goes where the encoder stopped.
    utf8_.resize(encoder.requiredSpace(cell.size()) + 1);
    char *end = encoder.appendToBuffer(utf8_.data(), cell);
    *end = '\0';
    return utf8_.constData();
}

bool Workbook::setColumns(int first, int last, double width, FormatId format)
{
    if (failed())
        return false;
    // Row 0 makes names such as "C1", so chopping one character leaves just the column letters.
    return check(worksheet_set_column(sheet_, lxw_col_t(first), lxw_col_t(last), width,
                                      format >= 0 ? formats_[size_t(format)] : nullptr),
                 [&] { return QStringLiteral("columns %1 to %2").arg(cellName(0, first).chopped(1), cellName(0, last).chopped(1)); });
}

bool Workbook::writeText(int row, int column, const QString &text, FormatId format)
{
    if (failed())
        return false;
    // Tested before the cast to an unsigned row, and told with the limit: row 1048576 is reported
    // as row 1048577.
    if (row < 0 || row >= kMaxRows)
        return check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE,
                     [&] { return QStringLiteral("row %1; a sheet holds %2 rows").arg(row + 1).arg(kMaxRows); });
    return check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), utf8(text),
                                        format >= 0 ? formats_[size_t(format)] : nullptr),
                 [&] { return QStringLiteral("cell %1").arg(cellName(row, column)); });
}

bool Workbook::mergeRange(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                          FormatId format)
{
    if (failed())
        return false;
    return check(worksheet_merge_range(sheet_, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                                       lxw_col_t(lastColumn), utf8(text),
                                       format >= 0 ? formats_[size_t(format)] : nullptr),
                 [&] { return QStringLiteral("merged cells %1:%2").arg(cellName(firstRow, firstColumn), cellName(lastRow, lastColumn)); });
}

void Workbook::setActiveCell(int row, int column)
{
    if (sheet_)
        worksheet_set_selection(sheet_, lxw_row_t(row), lxw_col_t(column), lxw_row_t(row), lxw_col_t(column));
}

bool Workbook::autofilter(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (failed())
        return false;
    return check(worksheet_autofilter(sheet_, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                                      lxw_col_t(lastColumn)),
                 [&] { return QStringLiteral("filter %1:%2").arg(cellName(firstRow, firstColumn), cellName(lastRow, lastColumn)); });
}

bool Workbook::close()
{
    if (!book_)
        return false;
    // The members are cleared first because both paths below free the book; the destructor then
    // finds null and does not free it again.
    lxw_workbook *book = book_;
    book_ = nullptr;
    sheet_ = nullptr;
    if (failed()) {
        lxw_workbook_free(book);
        return false;
    }
    // workbook_close frees the workbook whatever its outcome. A failed file
    // operation of its zip layer leaves the system's reason in errno (a full
    // disk): it is told with the library's own words, which name no cause.
    errno = 0;
    const lxw_error code = workbook_close(book);
    // Saved at once, since building the message may itself change errno.
    const int system = errno;
    return check(code, [&] {
        const bool told = system != 0
                          && (code == LXW_ERROR_ZIP_FILE_OPERATION || code == LXW_ERROR_CREATING_XLSX_FILE
                              || code == LXW_ERROR_CREATING_TMPFILE);
        return told ? QStringLiteral("writing %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(system)))
                    : QStringLiteral("writing %1").arg(path_);
    });
}

} // namespace office
