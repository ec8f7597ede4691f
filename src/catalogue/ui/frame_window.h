#pragma once
// What the catalogue window and Reportscope's window share of their frame:
// the status bar's four panels, the layout of the address row, tree,
// separator, pane and list for the window's size (falling back once to the
// last safe tree width), the placement kept as the last safe one after each
// layout (under the program's own settings name), and the separator's drag.
#include <QList>
#include <QString>
#include <functional>

class QEvent;
class QLabel;
class QMainWindow;
class QStatusBar;
class QWidget;

class FrameWindow {
public:
    struct Parts {
        QWidget *area = nullptr; // the central area the layout fills
        QWidget *address = nullptr;
        QWidget *tree = nullptr;
        QWidget *separator = nullptr;
        QWidget *borders = nullptr;
        QWidget *web = nullptr;
        QWidget *list = nullptr;
    };

    // `program` names the settings the placement is kept under. A window
    // that is no program's own (Reportscope's mask editor, shown inside a
    // dialog) lays itself out without keeping a placement.
    FrameWindow(QMainWindow &window, const QString &program, bool keepsPlacement = true);

    // The panels "Playing", "PlayingStatus", "Blank" and "About" (the author's name).
    void BuildStatusPanels(QStatusBar &SB);
    QLabel *Panel(const QString &key) const;
    const QList<QLabel *> &panels() const { return panels_; }

    // Lays `parts` out for the window's size, `treeWidth` wide, the pane
    // shown when `webStyle`; a tree width that leaves no room takes the last
    // safe one (into `treeWidth`), once. Then keeps the placement as the last
    // safe one. False when nothing was laid out (minimized, or no width fits).
    bool ReDraw(const Parts &parts, qint32 &treeWidth, bool webStyle);
    // The separator's mouse events: a press starts a drag, each move sets
    // `treeWidth` and runs `redraw`, a release ends it. True when taken.
    bool SeparatorEvent(const Parts &parts, QEvent *event, qint32 &treeWidth, const std::function<void()> &redraw);

private:
    void saveLayoutSettings(qint32 treeWidth);

    QMainWindow &window_;
    QString program_;
    bool keepsPlacement_;
    QList<QLabel *> panels_;
    bool dragging_ = false;
    struct Saved {
        int treeWidth = -1;
        int left = 0, top = 0, width = 0, height = 0;
        bool operator==(const Saved &) const = default;
    } lastSaved_;
};
