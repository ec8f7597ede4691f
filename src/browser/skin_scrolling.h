#pragma once
// The arithmetic of the catalogue window's skinned scroll bars, in twips as
// the window keeps them: the thumb's limits in its track, where the thumb
// stands for how far its view is scrolled and back, and what each key does to
// the thumbs. Pure: the window applies what this says, and the tests check it
// without one. A bar lying across works the same way along its width.
#include <QChar>

namespace browser::scrolling {

// The thumb: 120 x 270 twips (8 x 18 pixels) at 150 twips from its track's left.
inline constexpr int kThumbLeft = 150;
inline constexpr int kThumbWidth = 120;
inline constexpr int kThumbHeight = 270;
inline constexpr int kTrackWidth = 375;
// The thumb's highest place in its track.
inline constexpr int kThumbTop = 20;

// The thumb's lowest place: 75 twips above its track's foot.
int BottomThumbTop(int trackHeight, int thumbHeight = kThumbHeight);
// `top` within the limits: not above kThumbTop, and at the lowest place once
// its foot comes within 70 twips of the track's.
int ClampThumb(int top, int trackHeight, int thumbHeight = kThumbHeight);

// Where the thumb stands for a view scrolled to `value` of its `maximum`: its
// travel, from kThumbTop to its lowest place, is the view's scrolling range,
// so the thumb at the top shows the first rows and at its lowest place the
// last. At the top when the view has nothing to scroll.
int ThumbForValue(int value, int maximum, int trackLength);
// The view's scroll value for a thumb at `thumbTop` (within the limits): the inverse.
int ValueForThumb(int thumbTop, int maximum, int trackLength);

// What a key does on the tree or the list.
enum class ThumbMove { None, Bottom, Top };
struct KeyEffect {
    int pages = 0;                   // the view moves this many pages down (up when negative), the thumb with it
    ThumbMove move = ThumbMove::None;
    bool onlyWhenScrollable = false; // the thumb moves only when the view can scroll
    bool scrollToEnd = false;        // the view shows its last row (or node), the thumb at the foot with it
    bool scrollToStart = false;      // the view shows its first row (or node), the thumb at the top with it
    bool followSoon = false;         // the thumb follows the view 100 ms later
    bool passOn = true;              // the view handles the key too
};
KeyEffect TreeKey(int key);
KeyEffect ListKey(int key);
// Whether a typed character searches the list by first letter (from "!" up to "z", "z" not included).
bool SearchesList(QChar c);
// The thumb's top after `move` from `top`.
int MovedThumb(ThumbMove move, int top, int trackHeight);
// The first row a view shows after `pages` pages from `first`, `whole` rows
// fitting in it: a page down makes the last row shown whole the first, a page
// up the first the last (at least one row a page). The view keeps it within its range.
int PagedRow(int first, int whole, int pages);

} // namespace browser::scrolling
