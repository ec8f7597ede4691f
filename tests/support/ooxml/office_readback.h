#pragma once
// What a spreadsheet program and a word processor would show of the files
// the office writers make: a workbook's first sheet (cells, their text and
// type, fonts, number formats, columns, merges, filter, active cell) and a
// document's paragraphs (alignment, runs with their effective fonts, links,
// bookmarks, pictures).
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "support/ooxml/ooxml_package.h"

namespace testing_support {

struct FontLook {
    QString name;
    double size = 0;
    bool bold = false;
    bool underline = false;
    QString rgb; // "FF0000"; empty for the automatic colour
};

struct CellLook {
    QString type; // the cell's t attribute: "s", "inlineStr", "str", "" (a number)...
    QString text; // a shared or inline string, or the value as written
    FontLook font;
    QString horizontal; // "left", "center", ""
    QString numberFormat; // "@" for text, "General"...
    bool exists = false;
    bool formula = false; // the cell holds a formula

    // A string a spreadsheet shows as it is: no number, no formula.
    bool isText() const { return (type == u"s" || type == u"inlineStr") && !formula; }
};

struct ColumnLook {
    int min = 0, max = 0; // 1-based, as the file has them
    double width = 0;
    QString numberFormat;
    FontLook font;
};

class WorkbookReadBack {
public:
    explicit WorkbookReadBack(const OoxmlPackage &package);

    QString error; // empty when the workbook could be followed to its first sheet
    QStringList sheetNames;
    std::map<QString, CellLook> cells; // by reference ("A1")
    std::vector<ColumnLook> columns;
    QStringList merges;  // "A1:B1"
    QString autoFilter;  // "A3:B6"
    bool filterHasCriteria = false;
    QString activeCell = QStringLiteral("A1"); // A1 when the sheet names none
    int lastRow = 0; // the highest row that holds a cell

    CellLook cell(const QString &ref) const;
};

struct RunLook {
    QString text;
    FontLook font; // effective: document defaults, then the run's style, then its own
    QString linkAnchor; // the bookmark a link leads to; empty when the run is no link
    bool isLinkStyle = false;
    QString pictureId; // the relationship id of an inline picture
    qint64 pictureCx = 0, pictureCy = 0;
};

struct ParagraphLook {
    QString align; // "center", "" (left)
    FontLook mark;  // how the paragraph mark looks
    std::vector<RunLook> runs;
    QStringList bookmarks; // names of the bookmarks starting in the paragraph
    bool bookmarkBeforeText = true;
    QString text() const;
};

class DocumentReadBack {
public:
    explicit DocumentReadBack(const OoxmlPackage &package);

    QString error;
    FontLook defaults;
    std::vector<ParagraphLook> paragraphs;
    QStringList bookmarkNames; // in document order
};

// Excel's escape of a character XML cannot carry ("_x0001_") undone.
QString decodeExcelEscapes(const QString &text);

} // namespace testing_support
