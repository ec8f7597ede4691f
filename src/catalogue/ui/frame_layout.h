#pragma once
// Where the catalogue window's controls go, in twips, as plain arithmetic a
// test can check without a window. The area laid out is the one between the
// toolbar and the status bar: the address row at its top, then the tree, the
// separator and the list's frame, which holds the information pane (when the
// web style is on) and the list.
#include <QRect>
#include <optional>

namespace frame {

inline constexpr int kSeparatorWidth = 45; // 3 pixels
inline constexpr int kWebWidth = 2880;     // the information pane's width
inline constexpr int kDefaultTreeWidth = 3000;

struct Input {
    int scaleWidth = 0;  // the area's inner size
    int scaleHeight = 0;
    bool addressVisible = true;
    int addressHeight = 0;
    int treeWidth = kDefaultTreeWidth; // InitialTVWidth
    bool webStyle = true;
    int webWidth = kWebWidth;
};

struct Geometry {
    QRect address;   // the address row (TBAddress)
    QRect tree;      // TV
    QRect separator;
    QRect borders;   // pctBorders, the frame of the pane and the list
    QRect web;       // pctWeb, inside borders; empty when the web style is off
    QRect list;      // LV, inside borders
    bool webVisible = true;
};

// The layout for `in`; nullopt when a control would get a negative size (the
// tree width leaves no room), which the window answers by taking the last
// safe tree width.
std::optional<Geometry> Layout(const Input &in);

// The tree width a drag of the separator asks for: the separator's left plus
// the mouse's x relative to it, rounded; below 0 it is 0; beyond the area's
// width it is the width less the separator. Between the two it stays as it
// is, even when it leaves no room for the list.
int DraggedTreeWidth(int separatorLeft, double mouseX, int scaleWidth, int separatorWidth = kSeparatorWidth);

// The status bar's panels, left to right: "Playing", "PlayingStatus",
// "Blank" (the rest of the width) and "About" (its text and a margin).
struct PanelWidths {
    int playing = 5000;
    int playingStatus = 1500;
    int blank = 0;
    int about = 0;
};
PanelWidths StatusPanels(int scaleWidth, int aboutTextWidth);

} // namespace frame
