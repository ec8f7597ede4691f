#pragma once
// The arithmetic of the catalogue window's skinned scroll bars, in twips as
// the window keeps them: the thumb's limits in its track, how far it travels,
// the tree rows or list row a thumb position stands for and back, whether a
// view has anything to scroll, and what each key does to the thumbs. Pure:
// the window applies what this says, and the tests check it without one.
#include <QChar>

namespace browser::scrolling {

// The thumb: 120 x 270 twips (8 x 18 pixels) at 150 twips from its track's left.
inline constexpr int kThumbLeft = 150;
inline constexpr int kThumbWidth = 120;
inline constexpr int kThumbHeight = 270;
inline constexpr int kTrackWidth = 375;
// The thumb's highest place in its track.
inline constexpr int kThumbTop = 20;
// A page key moves the thumb this far.
inline constexpr int kPageStep = 340;
// Rows as the scroll bars count them: a tree row 16 pixels, a list row 17.
inline constexpr int kTreeRowPixels = 16;
inline constexpr int kListRowPixels = 17;

// The thumb's lowest place: 75 twips above its track's foot.
int BottomThumbTop(int trackHeight, int thumbHeight = kThumbHeight);
// `top` within the limits: not above kThumbTop, and at the lowest place once
// its foot comes within 70 twips of the track's.
int ClampThumb(int top, int trackHeight, int thumbHeight = kThumbHeight);

// How far the tree's thumb travels, in pixels, and the list's, in twips.
float TreeThumbRange(int trackHeight, int thumbHeight = kThumbHeight);
float ListThumbRange(int trackHeight, int thumbHeight = kThumbHeight);

// Whether the view has more rows than its track is high.
bool TreeCanScroll(qint32 CantNodes, int trackHeight);
bool ListCanScroll(qint32 items, int trackHeight);

// The tree rows to scroll to for a thumb top (halves to even); 0 when the
// tree has nothing to scroll.
qint32 TreeRowsFromThumb(qint32 TVScrollRows, float TVThumbRange, int thumbTop);
// The list row (from 1) to show for a thumb top, rounded down; 0 for the first.
qint32 ListRowFromThumb(qint32 items, float LVThumbRange, int thumbTop);
// The tree thumb's top for the selected node's row (counted from 1), within
// the limits; the top when the tree has nothing to scroll.
int TreeThumbTop(qint32 row, float TVThumbRange, qint32 TVScrollRows, int trackHeight);
// The list thumb's top when `firstVisible` (from 1) is the first row shown and
// `listHeight` twips of rows are shown.
int ListThumbTop(qint32 items, qint32 firstVisible, int listHeight, float LVThumbRange, int trackHeight);

// What a key does on the tree or the list.
enum class ThumbMove { None, PageUp, PageDown, Bottom, Top };
struct KeyEffect {
    ThumbMove move = ThumbMove::None;
    bool onlyWhenScrollable = false; // the thumb moves only when the view can scroll
    bool scrollFromThumb = false;    // the view is then scrolled to the thumb's place
    bool scrollToEnd = false;        // the list shows its last row
    bool scrollToStart = false;      // the list shows its first row
    bool followSoon = false;         // the thumb follows the view 100 ms later
    bool passOn = true;              // the view handles the key too
};
KeyEffect TreeKey(int key);
KeyEffect ListKey(int key);
// Whether a typed character searches the list by first letter (from "!" up to "z", "z" not included).
bool SearchesList(QChar c);
// The thumb's top after `move` from `top`.
int MovedThumb(ThumbMove move, int top, int trackHeight);

} // namespace browser::scrolling
