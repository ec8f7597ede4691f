#include "shipped/caption_widths.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

namespace {

QString nameOf(const QWidget &w)
{
    return QString::fromLatin1(w.metaObject()->className()) + u' '
           + (w.objectName().isEmpty() ? QStringLiteral("(no name)") : w.objectName());
}

QString cut(const QWidget &w, const QString &text, int needed, int has)
{
    return QStringLiteral("%1 \"%2\": needs %3 pixels, has %4").arg(nameOf(w), text).arg(needed).arg(has);
}

// The width of a caption as drawn: its "&" marks the next letter and takes no room.
int captionWidth(const QFontMetrics &fm, const QString &text)
{
    return fm.size(Qt::TextShowMnemonic, text).width();
}

void checkButton(const QAbstractButton &b, QStringList &out)
{
    if (b.text().isEmpty())
        return;
    if (const auto *tool = qobject_cast<const QToolButton *>(&b); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return; // its text is a tool tip
    int needed = 0;
    if (qobject_cast<const QCheckBox *>(&b) || qobject_cast<const QRadioButton *>(&b)) {
        // The box's own measure: indicator, spacing and text, with no least width added.
        needed = b.sizeHint().width();
    } else {
        // The text and the icon inside the button's frame and margin, as the
        // style lays out a push button's label.
        const QStyle &s = *b.style();
        needed = captionWidth(b.fontMetrics(), b.text()) + s.pixelMetric(QStyle::PM_ButtonMargin, nullptr, &b)
                 + 2 * s.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &b);
        if (!b.icon().isNull())
            needed += b.iconSize().width() + 4;
    }
    if (needed > b.width())
        out << cut(b, b.text(), needed, b.width());
}

void checkLabel(const QLabel &l, QStringList &out)
{
    const QString text = l.text();
    if (text.isEmpty() || l.textFormat() == Qt::RichText
        || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return;
    const int has = l.contentsRect().width() - 2 * l.margin() - std::max(l.indent(), 0);
    const QFontMetrics fm = l.fontMetrics();
    const auto width = [&](const QString &t) {
        return l.buddy() ? captionWidth(fm, t) : fm.horizontalAdvance(t);
    };
    if (l.wordWrap()) {
        // A wrapped text breaks between words: each word must fit a line.
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
            if (width(word) > has)
                out << cut(l, word, width(word), has);
        return;
    }
    int needed = 0;
    for (const QString &line : text.split(u'\n'))
        needed = std::max(needed, width(line));
    if (needed > has)
        out << cut(l, text, needed, has);
}

void checkGroupBox(const QGroupBox &g, QStringList &out)
{
    if (g.title().isEmpty())
        return;
    // Where the style puts the title in a box of this size.
    QStyleOptionGroupBox o;
    o.initFrom(&g);
    o.text = g.title();
    o.textAlignment = g.alignment();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g.isCheckable())
        o.subControls |= QStyle::SC_GroupBoxCheckBox;
    o.lineWidth = 1;
    const QRect label = g.style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, &g);
    const int needed = label.left() + captionWidth(g.fontMetrics(), g.title());
    if (needed > g.width())
        out << cut(g, g.title(), needed, g.width());
}

void checkTree(const QTreeView &t, QStringList &out)
{
    // Only a navigation tree: the lists (with headers) have columns the user sizes.
    if (!t.model() || !t.rootIsDecorated() || !t.header()->isHidden())
        return;
    const int has = t.columnWidth(0);
    for (QModelIndex i = t.model()->index(0, 0); i.isValid(); i = t.indexBelow(i)) {
        const QRect at = t.visualRect(i);
        const int needed = at.left() + t.horizontalScrollBar()->value() + t.sizeHintForIndex(i).width();
        if (needed > has)
            out << cut(t, i.data().toString(), needed, has);
    }
}

} // namespace

QStringList CutCaptions(const QWidget &window)
{
    QStringList out;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window) || w->window() != window.window())
            continue;
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            checkButton(*b, out);
        else if (const auto *l = qobject_cast<const QLabel *>(w))
            checkLabel(*l, out);
        else if (const auto *g = qobject_cast<const QGroupBox *>(w))
            checkGroupBox(*g, out);
        else if (const auto *t = qobject_cast<const QTreeView *>(w))
            checkTree(*t, out);
    }
    return out;
}
