#pragma once
// The pictures shown for MP3 files and M3U playlists when the desktop has no
// icon for them (16 x 16, XPM).

namespace builtin_pictures {

// clang-format off
inline const char *const kMP3[] = {
    "16 16 4 1",
    ". c None",
    "# c #1A3F8F",
    "+ c #5B7FC8",
    "o c #FFFFFF",
    "................",
    ".....##########.",
    ".....##########.",
    ".....#+++++++##.",
    ".....#.......+#.",
    ".....#........#.",
    ".....#........#.",
    ".....#........#.",
    ".....#........#.",
    "..####.....####.",
    ".######...######",
    ".######...######",
    "..####.....####.",
    "................",
    "................",
    "................",
};

inline const char *const kM3U[] = {
    "16 16 5 1",
    ". c None",
    "# c #5A5A5A",
    "o c #FFFFFF",
    "- c #9A9A9A",
    "n c #1A3F8F",
    "##########......",
    "#oooooooo#......",
    "#o------o#......",
    "#oooooooo#......",
    "#o------o#......",
    "#oooooooo#......",
    "#o-----oo#...n..",
    "#oooooooo#...nn.",
    "#o------o#...n.n",
    "#oooooooo#...n..",
    "#o----ooo#...n..",
    "#oooooooo#...n..",
    "#oooooooo#.nnn..",
    "#oooooooo#nnnn..",
    "##########nnnn..",
    "...........nn...",
};
// clang-format on

} // namespace builtin_pictures
