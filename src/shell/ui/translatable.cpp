/*
 * Searches the widget trees of all top-level widgets for Translatable objects and runs Translate
 * on them. The list is complete before the first Translate call.
 */
#include "shell/ui/translatable.h"

#include <QApplication>
#include <QSet>
#include <QWidget>

QList<Translatable *> openTranslatableWindows()
{
    QList<Translatable *> found;
    // A dialog with a parent is met twice, as a top-level widget and as a child of its owner; the
    // set drops the second meeting.
    QSet<Translatable *> seen;
    const auto visit = [&](QWidget *w) {
        if (auto *t = dynamic_cast<Translatable *>(w); t && !seen.contains(t)) {
            seen.insert(t);
            found.append(t);
        }
    };
    for (QWidget *top : QApplication::topLevelWidgets()) {
        visit(top);
        // Windows shown inside another (a form docked in a container) are
        // children of it, not top-level.
        for (QWidget *child : top->findChildren<QWidget *>())
            if (child->isWindow() || dynamic_cast<Translatable *>(child))
                visit(child);
    }
    return found;
}

int translateOpenWindows()
{
    const QList<Translatable *> windows = openTranslatableWindows();
    for (Translatable *t : windows)
        t->Translate();
    return int(windows.size());
}
