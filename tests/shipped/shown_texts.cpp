/*
 * Turns the texts a window shows into a map from place to text, and reports how two such maps
 * differ. One pass over the window and its visible descendants feeds a collector, which builds
 * each key from the object's path below the window, a bar and the kind of text, as in
 * "panel/QLabel#0|text". Item views and menus are walked recursively within limits. Since keys
 * rest on object names and sibling order, two maps compare well only when both windows are built
 * alike.
 */
#include "shipped/shown_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>

namespace {

// Rows of a list or a tree looked at: enough for every group and row a
// window's test shows, bounded for a long listing.
constexpr int kMostRows = 400;

// One path element: the object name, or else the class with a rank, so two unnamed labels under
// one parent become QLabel#0 and QLabel#1.
QString step(const QObject &o)
{
    if (!o.objectName().isEmpty())
        return o.objectName();
    int rank = 0;
    if (const QObject *parent = o.parent()) {
        for (const QObject *sibling : parent->children()) {
            if (sibling == &o)
                break;
            // Named siblings of the same class count too, so inserting one earlier shifts the
            // ranks after it. Comparing meta-objects matches the exact class, not its bases.
            if (sibling->metaObject() == o.metaObject())
                ++rank;
        }
    }
    return QStringLiteral("%1#%2").arg(QString::fromLatin1(o.metaObject()->className())).arg(rank);
}

// Elements are prepended while climbing, so the outermost comes first; the window's own name is
// left out for anything inside it.
QString placeOf(const QObject &o, const QWidget &window)
{
    QString place = step(o);
    for (const QObject *p = o.parent(); p && p != &window; p = p->parent())
        place = step(*p) + u'/' + place;
    return place;
}

class Texts {
public:
    explicit Texts(const QWidget &window) : window_(window) {}

    // Empty texts are dropped, so an emptied control compares like an absent one. A second text
    // under the same key replaces the first.
    void add(const QObject &o, const QString &what, const QString &text)
    {
        if (!text.isEmpty())
            texts[placeOf(o, window_) + u'|' + what] = text;
    }

    // Submenu items extend their parent's prefix, giving keys such as "action 0 mnuFile action 2
    // text". The depth test stops after four levels, 0 to 3.
    void addActions(const QObject &owner, const QList<QAction *> &actions, const QString &prefix, int depth = 0)
    {
        for (int i = 0; i < actions.size() && depth < 4; ++i) {
            const QAction *a = actions[i];
            const QString what = prefix + QStringLiteral("action %1 ").arg(i)
                                 + (a->objectName().isEmpty() ? QString() : a->objectName() + u' ');
            add(owner, what + QStringLiteral("text"), a->text());
            add(owner, what + QStringLiteral("toolTip"), a->toolTip());
            if (const QMenu *menu = a->menu())
                addActions(owner, menu->actions(), what, depth + 1);
        }
    }

    // Reads the model rather than the painted view, so rows under collapsed nodes are included.
    void addRows(const QAbstractItemView &view)
    {
        const QAbstractItemModel *model = view.model();
        if (!model)
            return;
        // Shared by all levels of the recursion, so the limit holds for the whole view: a large
        // first branch can use it up before later top-level rows are reached.
        int seen = 0;
        // The lambda takes itself as an argument because it cannot name itself. Child rows get
        // keys like "row 2/row 0 cell 1".
        const auto walk = [&](auto &&self, const QModelIndex &parent, const QString &prefix) -> void {
            for (int r = 0; r < model->rowCount(parent) && seen < kMostRows; ++r) {
                for (int c = 0; c < model->columnCount(parent); ++c) {
                    const QModelIndex i = model->index(r, c, parent);
                    add(view, prefix + QStringLiteral("row %1 cell %2").arg(r).arg(c),
                        i.data(Qt::DisplayRole).toString());
                }
                ++seen;
                // Children are looked up under column 0 only.
                const QModelIndex first = model->index(r, 0, parent);
                if (model->hasChildren(first))
                    self(self, first, prefix + QStringLiteral("row %1/").arg(r));
            }
        };
        walk(walk, view.rootIndex(), QString());
        if (const auto *tree = qobject_cast<const QTreeView *>(&view); tree && !tree->isHeaderHidden())
            for (int c = 0; c < model->columnCount(view.rootIndex()); ++c)
                add(view, QStringLiteral("header %1").arg(c), model->headerData(c, Qt::Horizontal).toString());
    }

    std::map<QString, QString> texts;

private:
    const QWidget &window_;
};

} // namespace

std::map<QString, QString> ShownTexts(const QWidget &window)
{
    Texts t(window);
    // Stored directly, not through add, so this key exists even when the title is empty.
    t.texts[QStringLiteral("|title")] = window.windowTitle();
    QList<const QWidget *> widgets{&window};
    // What the user sees: hidden controls (a closed menu, a label of another
    // mode) show nothing. The menus' items are read from the menu bar.
    for (const QWidget *w : window.findChildren<QWidget *>())
        if (w->isVisibleTo(&window))
            widgets.append(w);
    for (const QWidget *w : widgets) {
        // The window's own title is already stored; this is for visible child windows.
        if (w != &window && w->isWindow())
            t.add(*w, QStringLiteral("title"), w->windowTitle());
        t.add(*w, QStringLiteral("toolTip"), w->toolTip());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            t.add(*w, QStringLiteral("text"), label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            t.add(*w, QStringLiteral("text"), button->text());
        else if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            t.add(*w, QStringLiteral("text"), edit->text());
        else if (const auto *document = qobject_cast<const QTextEdit *>(w))
            t.add(*w, QStringLiteral("text"), document->toPlainText());
        else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
            t.add(*w, QStringLiteral("text"), plain->toPlainText());
        if (const auto *box = qobject_cast<const QGroupBox *>(w))
            t.add(*w, QStringLiteral("title"), box->title());
        if (const auto *choices = qobject_cast<const QComboBox *>(w)) {
            for (int i = 0; i < choices->count(); ++i)
                t.add(*w, QStringLiteral("item %1").arg(i), choices->itemText(i));
        }
        // A header view is itself an item view on its owner's model and would list the same rows
        // again.
        if (const auto *view = qobject_cast<const QAbstractItemView *>(w); view && !qobject_cast<const QHeaderView *>(w)
                                                                            && !qobject_cast<const QComboBox *>(w->parent()))
            t.addRows(*view);
        if (qobject_cast<const QMenuBar *>(w) || qobject_cast<const QToolBar *>(w))
            t.addActions(*w, w->actions(), QString());
    }
    return t.texts;
}

// Empty when the maps agree. Changed and surplus places come first in key order, then those only
// in the wanted map.
QString DifferingTexts(const std::map<QString, QString> &now, const std::map<QString, QString> &wanted)
{
    QString out;
    const QString none = QStringLiteral("<none>");
    const auto line = [&](const QString &place, const QString *is, const QString *should) {
        // Passing all three texts to one arg call keeps a "%1" inside a shown text from being
        // replaced.
        out += QStringLiteral("  %1: \"%2\", not \"%3\"\n").arg(place, is ? *is : none, should ? *should : none);
    };
    for (const auto &[place, text] : now) {
        const auto it = wanted.find(place);
        if (it == wanted.end())
            line(place, &text, nullptr);
        else if (it->second != text)
            line(place, &text, &it->second);
    }
    for (const auto &[place, text] : wanted)
        if (!now.count(place))
            line(place, nullptr, &text);
    return out;
}
