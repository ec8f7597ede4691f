#pragma once
// The one pass over the listing's rows. It turns each row into the lines of
// the list (an artist line when the artist changes, a title line for every
// row) and hands them to each output: the text list, the workbook, the
// document. Artists compare as the rows are sorted, under the catalogue's
// collation: spellings that differ only in letter case are one artist, with
// one heading spelt as its first row spells it. It also collects the letter
// index: one entry each time the first letter of the headings changes.
#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

#include "platform/ado/recordset.h"

class ListingView;

struct IndexEntry {
    QString letter;   // what the index shows: the artist's first character, upper-cased
    QString bookmark; // the unique name of the place where that letter starts
};

// One output of the pass.
class ListingOutput {
public:
    virtual ~ListingOutput() = default;
    // A new artist; `starts` when the artist starts a letter of the index.
    virtual void artistLine(const QString &artist, const IndexEntry *starts) = 0;
    // A row of the listing, with its artist (repeated on every row).
    virtual void titleLine(const QString &artist, const QString &title) = 0;
};

// The text without the blanks (U+0020 only) at both ends.
QString TrimBlanks(const QString &text);
// The index letter of an artist: its first character (a whole code point),
// upper-cased; empty for an empty artist.
QString IndexLetter(const QString &artist);
// The bookmark of a letter's `occurrence` (1 for its first block): "Letra_"
// and the letter ("Letra_A"); a character that is neither a letter nor a digit
// is written as "U" and its code in hexadecimal ("Letra_U0028" for "("). A
// letter that comes back after another gets its own name: "Letra_A_2".
QString LetterBookmark(const QString &letter, int occurrence);

// The pass, one row at a time: each row given is turned into its lines and
// handed to every output at once, so the rows can come straight from the
// statement that reads them and none needs to be kept.
class ListingPass {
public:
    // `total` is how many rows the pass will be given, for the progress.
    ListingPass(std::vector<IndexEntry> &index, const std::vector<ListingOutput *> &outputs, ListingView &view,
                long total);

    // One row: artist and title (Null read as empty text, blanks trimmed) go
    // to every output, the progress shows "Listing... (n/max)" and `index`
    // receives the letters in order. False when the user closed the window
    // (the pass stops there).
    bool row(const QVariant &artist, const QVariant &title);

private:
    std::vector<IndexEntry> &index_;
    std::vector<ListingOutput *> outputs_;
    ListingView &view_;
    long total_;
    long every_;
    long done_ = 0;
    QHash<QString, int> occurrences_;
    // The artist of the current heading, spelt as its first row spells it.
    QString heading_, previousLetter_;
};

// The pass over `rows` from the current row to the end.
bool WriteListing(std::vector<IndexEntry> &index, ado::Recordset &rows, const std::vector<ListingOutput *> &outputs,
                  ListingView &view);
