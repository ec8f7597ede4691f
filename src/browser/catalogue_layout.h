#pragma once
// Where the catalogue window puts its parts, from its size and the tree's
// width (twips): the tree, the tree's skinned track, the separator, the list
// and the list's track, left to right, and under the list the skinned track
// of its columns. The views show no scroll bars of their own: each stops
// where its skinned tracks begin.
#include <QRect>
#include <QSize>

namespace browser {

struct CatalogueLayout {
    // Pixels, in the catalogue window.
    QRect tree;
    QRect treeTrack;
    QRect separator;
    QRect list;
    QRect listTrack;
    // The list's columns' track, lying across under the list: as high as the
    // list's track is wide, its foot beyond the window's as that track's side is.
    QRect columnTrack;
    // The track picture's height in twips: 60 more than the track's.
    int trackPictureHeight = 0;
    // Whether every part has room (a width too large for the window leaves some none).
    bool fits = true;
};

// The separator's width: 3 pixels.
inline constexpr int kSeparatorTwips = 45;

CatalogueLayout LayOutCatalogue(QSize windowPixels, qint32 InitialTVWidth);

// The tree's width after the separator was dragged to `x` twips within itself:
// rounded (halves to even), at least 0, and leaving the separator inside the window.
qint32 DraggedTreeWidth(qint32 separatorLeft, double x, qint32 windowWidth);

} // namespace browser
