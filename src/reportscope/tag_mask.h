#pragma once
// The tag mask: how a file name is cut into tag fields. Its elements are
// joined by single blanks; an element that is one of the six field names
// (exactly as written here) is a field, any other is a separator text, as in
// "Artist - Title". A name is cut at the first occurrence of the separator
// after each field; a field followed by no separator takes the rest.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "tags/id3v1.h"
#include "tags/id3v2.h"

namespace reportscope {

// The fields a mask may name, in the order the editor offers them.
const QStringList &MaskFields();
bool IsMaskField(const QString &element);
// The elements of `mask`, split at every blank (doubled blanks give empty elements).
QStringList MaskElements(const QString &mask);

// Why `mask` cannot cut names, naming its first wrong element; nullopt when
// it can. An empty mask is not set; an element that writes a field name in
// other letters is no field; a separator may not be empty, nor stand first,
// last or after another separator (a field after a field is allowed: the
// first takes the rest of the name).
std::optional<QString> MaskProblem(const QString &mask);

// The part of the file name the mask cuts: the name after the last "/",
// ending before its first ".mp3" (in any letter case).
QString MaskNameOf(const QString &path);

// The values `elements` cut out of `name`, field by field in order. Each
// value loses its surrounding blanks. Cutting stops at a separator the rest
// of the name does not hold: the fields from there on get no value.
using MaskValues = QList<std::pair<QString, QString>>; // field name, value
MaskValues splitByMask(const QString &name, const QStringList &elements);
// Whether the cut gave any field a text.
bool HasMaskValue(const MaskValues &values);

// The ID3v1 genre byte of a genre text: its number when it is one from 0 to
// 255, else the genre table's number for the name, else 255.
qint16 ID3v1GenreOf(const QString &text);
// Starts the tag a file lacks from the one it has (its texts, genre and
// track), so that the new tag, which programs read first, keeps what the
// file told; the mask's values go over them. A file with both tags or
// neither keeps its records as they are.
void SeedMissingTag(bool hasV1, bool hasV2, ID3v1Info &V1, ID3v2Info &V2);
// Fills the tag the file lacks with `values`: the ID3v1 fields cut and
// blank-filled to their widths, the ID3v2 fields as they are. A tag the file
// has keeps its values.
void ApplyMaskValues(const MaskValues &values, bool hasV1, bool hasV2, ID3v1Info &V1, ID3v2Info &V2);

} // namespace reportscope
