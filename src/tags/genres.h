#pragma once
// The one genre list of the suite: numbers 0 to 125 with their names, spelled
// exactly as the catalogues and tags in the field already store them (mistakes
// included), and the two conversions over it. 255 stands for "no genre".
#include <QString>

constexpr int kGenreCount = 126;
constexpr int kNoGenre = 255;

// The name of genre `number` (0 to 125), an empty text for any other number.
QString GenreName(int number);
// A genre given as text: a text that is not a number comes back unchanged (a
// name such as "Rock", or "Unknown"); a number text gives the name of that
// number ("17" and " 17" give "Rock"). A number text of value 0 other than "0"
// itself ("00", "0.0") gives "255"; a number outside 0 to 125 or with a
// fraction gives an empty text.
QString GenreName(const QString &genre);
// The number of the genre whose name equals `name` without regard to case; 255
// when none does (a number text such as "17" is no name).
int GenreIndex(const QString &name);
