#pragma once
// The tag editor's two panes as plain texts: what a read shows in them, what
// a copy from one pane into the other makes of them, and the tag records they
// turn into on "&Ok". The window only moves these texts in and out of its boxes.
#include <QString>
#include <QStringList>
#include <optional>

#include "tags/mp3info.h"

// The widths of the ID3v1 fields, as the pane lets them be typed.
inline constexpr int kID3v1TextWidth = 30; // title, artist, album, comment
inline constexpr int kID3v1YearWidth = 4;
inline constexpr int kID3v1CommentWidth = 29; // what an ID3v1.1 record keeps of the comment

struct TagPane {
    QString Title;
    QString Artist;
    QString Album;
    QString Year;
    QString Comment;
    QString Genre;
    QString Track; // empty for track 0
    QString Lyrics; // the ID3v2 pane only
};

// The genre lists of both panes: the 127 names of genres -1 to 125 (the
// first the empty one) sorted by character code, capitals before small letters.
QStringList GenreChoices();
// The type-ahead of the ID3v1 genre box: the first item after `selected`
// whose first letter is `letter` (both in upper case), else the first such
// item from the top; -1 when there is none.
int NextGenreByLetter(const QStringList &items, int selected, QChar letter);

// What a read shows: the ID3v1 texts as a text box holds them (up to their
// first NUL, without blanks at either end), the genre by name.
TagPane ID3v1Pane(const ID3v1Info &v1);
TagPane ID3v2Pane(const ID3v2Info &v2);
// `target` with the texts of `source` (lyrics aside); cut to the ID3v1 widths
// when `toID3v1`.
TagPane CopiedPane(const TagPane &source, TagPane target, bool toID3v1);

// The records the panes turn into, or nothing with the reason when the track
// number does not fit the tag (ID3v1: 0 to 255; ID3v2: 16 bits). The ID3v1
// texts are cut or blank-filled to their widths; the genre is a number (255
// when the text names none). The ID3v2 genre is the text as typed, "256" when
// it is empty.
std::optional<ID3v1Info> ID3v1FromPane(const TagPane &pane, QString *refusal);
std::optional<ID3v2Info> ID3v2FromPane(const TagPane &pane, QString *refusal);

// The ten lines of the MPEG frame header's facts, translated.
QStringList MPEGInfoLines(const MPEGInfo &header);

// The catalogue list's texts for a written file: each of Title, Artist,
// Album, Comment and Year from ID3v2 unless empty there, else from ID3v1; the
// genre named by the ID3v2 genre text.
struct ListRowTexts {
    QString Title;
    QString Artist;
    QString Album;
    QString Comment;
    QString Year;
    QString Genre;
};
ListRowTexts WrittenRowTexts(const ID3v1Info &v1, const ID3v2Info &v2);
