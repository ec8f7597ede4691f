#pragma once
// Whether a window shows its captions whole: for each shown control, the
// width its caption needs (the font's measure of the text, plus the frame,
// margin or indicator the style draws around it) against the width it has.
#include <QStringList>

class QWidget;

// The shown controls of `window` whose caption does not fit, one line each:
// its kind and name, its text, the width needed and the width it has. Buttons,
// check and option boxes, labels (a label that wraps: its longest word), frame
// titles and the nodes of a navigation tree (a tree without headers).
QStringList CutCaptions(const QWidget &window);
