#pragma once
// Where the search window's controls go, in twips, as plain arithmetic a test
// can check without a window: the options side (its title strip over the
// options form), the separator, and the frame that holds the information pane
// and the results list, all above the status bar.
#include <QRect>
#include <optional>

namespace search_layout {

inline constexpr int kOptionsWidth = 2790;       // the options side of a new window
inline constexpr int kClosedOptionsWidth = -30;  // while the options side is closed
inline constexpr int kMinResultsWidth = 5580;    // kept right of the options side when the window narrows
inline constexpr int kTitleHeight = 330;         // the title strip "Search ... X"
inline constexpr int kSeparatorWidth = 45;       // 3 pixels
inline constexpr int kWebWidth = 2880;           // the information pane
inline constexpr int kCloseMargin = 160;         // right of the "X"
inline constexpr int kTitleMargin = 90;          // left of the title "Search"
inline constexpr int kTextMargin = 200;          // the text box and the type list are this much narrower
// A new window's place: left, top, width, height.
inline constexpr QRect kInitialPlace{1425, 840, 9495, 7950};

struct Input {
    int width = 0;        // the window's inner width
    int bottom = 0;       // the top of the status bar
    int optionsWidth = kOptionsWidth;
    // The width the options side takes when optionsWidth is below 1 (closed,
    // or dragged to nothing): the setting "Initial TreeView Width".
    int storedOptionsWidth = kOptionsWidth;
    bool optionsOpen = true;
    bool webStyle = true;
    int webWidth = kWebWidth;
    int closeLabelWidth = 0; // the "X"
};

struct Geometry {
    int optionsWidth = 0; // the window's OptionsWidth after the layout
    bool optionsVisible = true;
    QRect closeTree;      // pctCloseTree, the title strip
    QRect closeLabel;     // lblCloseTree, the "X", inside the strip
    QRect options;        // pctOptions
    int textWidth = 0;    // txtToFind and cmbType
    QRect separator;
    QRect borders;        // pctBorders, the frame of the pane and the list
    QRect web;            // pctWeb inside the frame; empty without the web style
    QRect list;           // the results list inside the frame
};

Geometry Layout(const Input &in);

// The options width after the window was resized to `width`: at least
// kMinResultsWidth stays right of the options side.
int NarrowedOptionsWidth(int width, int optionsWidth);

// The options width a move of the separator by `mouseX` twips asks for;
// none when the move is ignored: rightwards once the options side is wider
// than 0.7 of the room beside the pane, leftwards once it is narrower than
// 0.3 of the window. Otherwise the separator's left plus the move, rounded,
// not below 0 and not beyond the window.
std::optional<int> DraggedOptionsWidth(int optionsWidth, int separatorLeft, double mouseX, int width, bool webStyle,
                                       int webWidth = kWebWidth);

// "Initial TreeView Width" as the search window takes it: a value under
// 1000 is too narrow and gives 3180.
int StoredOptionsWidth(int setting);

} // namespace search_layout
