/*
 * Fills the information pane beside a list with an icon, a folder caption and either one row's
 * details or a summary of several rows. ShowSelectionInfo chooses between the two and ShowWebInfo
 * writes the single row; both end in ArrangeWebPane, which stacks the labels and adds a scroll bar
 * when they do not fit. summaryShown_ records that lblInfo holds a summary, and a running
 * ShowSelectedItems timer means that the row texts stay blank until it fires. No Qt layout manages
 * the labels, so a change of text has to be followed by placeLabels or ArrangeWebPane.
 */
#include "catalogue/ui/web_pane.h"

#include <QCoreApplication>
#include <QFont>
#include <QPalette>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "catalogue/node_keys.h"
#include "platform/twips.h"
#include "shell/translation.h"

using platform::pixelsFromTwips;
using platform::twipsFromPixels;

namespace {

constexpr int kMargin = 8;           // pixels around the pane's contents
constexpr int kIconSize = 32;
constexpr int kIconTop = 12;
constexpr qsizetype kMaxInfoText = 1200;
// A scroll range reaches the end of any text the pane holds; only the
// steps keep the 16-bit bound the pane's scroll bar always had.
constexpr qint32 kMaxStep = 32767;
constexpr int kPaneWidthTwips = 2800;

// The lower bound matters for short overhangs: a hundredth of 40 twips is 0.4, which rounds to 0
// and would leave the scroll arrows without effect.
qint32 clampStep(double value)
{
    // Halves to even, as the pane always rounded; a step is never below 1.
    const double rounded = std::nearbyint(value);
    return qint32(std::clamp(rounded, 1.0, double(kMaxStep)));
}

QLabel *textLabel(QWidget *parent, bool bold = false, int pointSize = 0)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // user data: "&" and "<" show as typed
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold || pointSize) {
        QFont f = label->font();
        f.setBold(bold);
        if (pointSize)
            f.setPointSize(pointSize);
        label->setFont(f);
    }
    return label;
}

QString selectedWord()
{
    return GetTranslation(QStringLiteral("Status"), QStringLiteral("PluralSelected"), QStringLiteral("selected."));
}

} // namespace

// Both heights are in twips, and the range is the distance between them. A pane of 4500 with a
// text of 6000 gives a maximum of 1500, a page step of 150 and an arrow step of 15. Equal heights
// give a maximum of 0 with both steps at 1.
PaneScrollRange PaneScrollRangeFor(qint64 paneHeight, qint64 textHeight)
{
    PaneScrollRange range;
    range.max = qint32(std::min<qint64>(std::llabs(textHeight - paneHeight), std::numeric_limits<qint32>::max()));
    range.largeChange = clampStep(range.max / 10.0);
    range.smallChange = clampStep(range.max / 100.0);
    return range;
}

// Builds one "caption: text" paragraph for each filled column the user can see, starting at column
// 1. A column that is hidden or has no width is left out unless its key is in alsoHidden. A cell
// of more than 1200 characters is cut there and marked with dots on a line of its own.
QString RowInformation(const platform::KeyedListView &list, int row, const QStringList &alsoHidden)
{
    const platform::KeyedListModel &model = list.rows();
    QString info;
    for (int c = 1; c < int(model.columns().size()); ++c) {
        if ((list.isColumnHidden(c) || list.columnWidth(c) <= 0) && !alsoHidden.contains(model.columns()[c].key))
            continue;
        const QString text = model.textAt(row, c);
        if (text.isEmpty())
            continue;
        info += model.columns()[c].caption + QStringLiteral(": ") + text.left(kMaxInfoText);
        if (text.size() > kMaxInfoText)
            info += QStringLiteral("\n ...");
        info += QStringLiteral("\n\n");
    }
    return info;
}

SelectionSummary SummaryOf(const platform::KeyedListView &list)
{
    const platform::KeyedListModel &model = list.rows();
    const QList<int> rows = list.selectedRows();
    QString names, kind;
    SelectionSummary summary;
    summary.info = QStringLiteral("\n");
    int n = 0;
    for (int row : rows) {
        const QString text = model.rowText(row);
        if (!text.isEmpty())
            names += text + u'\n';
        ++n;
        // Each pass overwrites the kind, so the last selected row names the whole selection, in
        // the plural from the second row on. Two rows give "2", that name in lower case and the
        // translated word for "selected.", then the row texts.
        kind = GetItemTypeName(model.rowKey(row), n > 1).toLower();
        const QString artist = model.cell(row, QStringLiteral("Artist")).value_or(QString());
        // A file row with an artist is listed as "Artist - Title"; other rows, and files without
        // an artist, show the text of column 1.
        if (model.rowKey(row).startsWith(kFileRowPrefix) && !artist.isEmpty())
            summary.info += artist + QStringLiteral(" - ") + model.cell(row, QStringLiteral("Title")).value_or(QString())
                            + u'\n';
        else
            summary.info += model.textAt(row, 1) + u'\n';
    }
    summary.type = QString::number(n) + u' ' + kind + u' ' + selectedWord() + QStringLiteral("\n\n") + names;
    return summary;
}

// The image map is kept as a pointer and read at each setIcon, so it has to outlive the pane; null
// is allowed and gives no icon.
WebPane::WebPane(const platform::ImageMap *images, QWidget *parent) : QWidget(parent), images_(images)
{
    pctWeb = new QWidget(this);
    pctWeb->setObjectName(QStringLiteral("pctWeb"));
    pctWeb->setAutoFillBackground(true);
    QPalette white = pctWeb->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    pctWeb->setPalette(white);

    // Siblings made later lie on top in Qt, so creating the two copies first puts them behind the
    // icon.
    for (int i = 0; i < 2; ++i) {
        ImgOthers[i] = new QLabel(pctWeb);
        ImgOthers[i]->hide();
    }
    ImgIcon = new QLabel(pctWeb);
    ImgIcon->setGeometry(kMargin, kIconTop, kIconSize, kIconSize);
    lblWebFolder = textLabel(pctWeb, true, 12);
    lblWebFolder->setObjectName(QStringLiteral("lblWebFolder"));
    pctWebLine = new QFrame(pctWeb);
    pctWebLine->setFrameShape(QFrame::HLine);
    pctWebLine->setFrameShadow(QFrame::Sunken);
    WebItemName = textLabel(pctWeb, true);
    WebItemName->setObjectName(QStringLiteral("WebItemName"));
    WebItemType = textLabel(pctWeb);
    WebItemType->setObjectName(QStringLiteral("WebItemType"));
    WebToolTip = textLabel(pctWeb);
    WebToolTip->setObjectName(QStringLiteral("WebToolTip"));
    WebToolTip->setAutoFillBackground(true);
    QPalette tip = WebToolTip->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
    WebToolTip->setPalette(tip);
    WebToolTip->hide();
    lblInfo = textLabel(pctWeb);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));

    vsbBack = new QScrollBar(Qt::Vertical, this);
    vsbBack->setObjectName(QStringLiteral("vsbBack"));
    vsbBack->hide();
    // The pane moves only through the bar's value, so the thumb, the arrows, the track and the
    // wheel share one path.
    connect(vsbBack, &QScrollBar::valueChanged, this, &WebPane::scrollTo);
    // Scrolling by the arrows or the track, or letting go of the thumb, hands the keys back to the list.
    connect(vsbBack, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && list_)
            list_->setFocus();
    });
    connect(vsbBack, &QScrollBar::sliderReleased, this, [this] {
        if (list_)
            list_->setFocus();
    });

    // Starting a running timer begins its 150 ms again, so a burst of starts ends in a single
    // description of the selection.
    ShowSelectedItems.setInterval(150);
    ShowSelectedItems.setSingleShot(true);
    connect(&ShowSelectedItems, &QTimer::timeout, this, &WebPane::describeNow);
    placeLabels();
}

WebPane::~WebPane() = default;

QSize WebPane::sizeHint() const
{
    return {pixelsFromTwips(kPaneWidthTwips), 300};
}

void WebPane::setList(platform::KeyedListView *list)
{
    // Without this, changes in the previous list would go on refreshing the pane. A null list
    // leaves it following none.
    disconnect(rowChanges_);
    list_ = list;
    if (!list)
        return;
    // What the pane tells of a row goes stale when the row changes under it
    // (a file renamed, a tag edited).
    rowChanges_ = connect(&list->rows(), &QAbstractItemModel::dataChanged, this,
                          [this](const QModelIndex &from, const QModelIndex &to) {
                              if (!list_)
                                  return;
                              // A refresh under way tells the rows as they are by then.
                              if (ShowSelectedItems.isActive())
                                  return;
                              // The pane describes the selection as a whole, so the first selected
                              // row within the changed range is enough and the rest need no look.
                              for (int row = from.row(); row <= to.row(); ++row) {
                                  if (list_->isRowSelected(row)) {
                                      describeNow();
                                      return;
                                  }
                              }
                          });
}

// A describeSelection callback, when set, replaces the pane's own description entirely; it then
// has to fill the texts itself.
void WebPane::describeNow()
{
    if (describeSelection)
        describeSelection();
    else if (list_)
        ShowSelectionInfo(*list_);
}

// Switching the style off moves and hides nothing here, because ArrangeWebPane returns at once
// without it.
void WebPane::setWebStyle(bool on)
{
    webStyle_ = on;
    ArrangeWebPane();
}

void WebPane::setFolderCaption(const QString &caption)
{
    lblWebFolder->setText(caption);
    placeLabels();
}

// An unknown key, or a pane without an image map, clears the icon. LoadOtherImages copies the
// picture from the icon label, so it has to run after this to show the new one.
void WebPane::setIcon(const QString &imageKey)
{
    iconKey_ = imageKey;
    const auto it = images_ ? images_->constFind(imageKey) : platform::ImageMap::const_iterator();
    if (images_ && it != images_->constEnd())
        ImgIcon->setPixmap(it->pixmap(kIconSize, kIconSize));
    else
        ImgIcon->clear();
}

void WebPane::LoadOtherImages(bool others)
{
    const QPixmap picture = ImgIcon->pixmap();
    if (picture.isNull()) {
        for (QLabel *copy : ImgOthers)
            copy->hide();
        return;
    }
    // Draws a stack of pictures: the copies sit 100 and 200 twips to the right of the icon and 50
    // and 100 twips above it. Each lower() goes beneath everything before it, so the second copy
    // ends up at the very back.
    ImgIcon->raise();
    for (int i = 0; i < 2; ++i) {
        QLabel *copy = ImgOthers[i];
        copy->setPixmap(picture);
        copy->setGeometry(ImgIcon->x() + pixelsFromTwips(100 * (i + 1)), ImgIcon->y() - pixelsFromTwips(50 * (i + 1)),
                          ImgIcon->width(), ImgIcon->height());
        copy->lower();
        copy->setVisible(others);
    }
}

void WebPane::ShowWebInfo(const platform::KeyedListView &list)
{
    const int row = list.selectedRow();
    // The timer's state serves as the flag for a refresh under way: while it runs, name, type and
    // details are blanked instead of describing a row that may soon change.
    const bool refreshing = ShowSelectedItems.isActive();
    const bool show = !refreshing && row >= 0;
    WebItemName->setText(show ? list.rows().cell(row, QStringLiteral("Title")).value_or(QString()) : QString());
    WebItemType->setText(show ? GetItemTypeName(list.rows().rowKey(row), false) : QString());
    WebToolTip->hide();
    if (refreshing) {
        lblInfo->clear();
        summaryShown_ = false;
    } else if (!summaryShown_) {
        // While several rows are summed up, showing one of them (after playing
        // it) leaves the summary in place.
        lblInfo->setText(row >= 0 ? RowInformation(list, row) : QString());
    }
    ArrangeWebPane();
}

void WebPane::ShowSelectionInfo(const platform::KeyedListView &list)
{
    // This has to come first: with the timer still running, ShowWebInfo would take the call for a
    // refresh under way and blank the row. It also drops the pending tick, which would only repeat
    // this work.
    ShowSelectedItems.stop();
    const QList<int> rows = list.selectedRows();
    if (rows.size() <= 1) {
        // One row: its own lines. None: no texts at all, so that the count
        // of a selection gone since is not left behind in the type label.
        summaryShown_ = false;
        ShowWebInfo(list);
        return;
    }
    const SelectionSummary summary = SummaryOf(list);
    WebToolTip->hide();
    WebItemType->setText(summary.type);
    lblInfo->setText(summary.info);
    summaryShown_ = true;
    WebItemName->clear();
    ArrangeWebPane();
}

void WebPane::ShowWebPane(bool shown)
{
    lblInfo->setVisible(shown);
    WebItemName->setVisible(shown);
    WebToolTip->setVisible(shown && !WebToolTip->text().isEmpty());
    if (!shown)
        vsbBack->hide();
    lblInfo->clear();
    WebItemName->clear();
    WebToolTip->clear();
    summaryShown_ = false;
    placeLabels();
}

void WebPane::refreshForListing(const platform::KeyedListView &list)
{
    // The timer is started only so that ShowWebInfo finds it active and blanks the texts. It is
    // stopped before control returns to the event loop, so it cannot fire.
    ShowSelectedItems.start();
    ShowWebInfo(list);
    ShowSelectedItems.stop();
}

void WebPane::Retext(const platform::KeyedListView &list)
{
    const qsizetype selected = list.selectedRows().size();
    // Writes the texts again only where they still match the selection. A summary with three rows
    // selected is redone; a summary with one row left, or a single row whose type label is blank,
    // stays as it is.
    if (summaryShown_ ? selected > 1 : (selected == 1 && !WebItemType->text().isEmpty()))
        ShowSelectionInfo(list);
}

// Stacks the labels from 52 pixels down (12 above the icon, 32 for it, 8 below), each starting
// where the one before ends. The widths must be set beforehand, as word wrap makes each height
// depend on the width.
void WebPane::placeLabels()
{
    const int width = std::max(1, pctWeb->width() - 2 * kMargin);
    auto place = [&](QLabel *label, int top) {
        // A hidden or empty label takes no height, so those below move up. isHidden is asked
        // rather than isVisible, which would also be false for every label while the window itself
        // is not yet shown.
        const int h = label->isHidden() || label->text().isEmpty() ? 0 : label->heightForWidth(width);
        label->setGeometry(kMargin, top, width, std::max(h, 0));
        return top + std::max(h, 0);
    };
    int y = place(lblWebFolder, kIconTop + kIconSize + kMargin);
    pctWebLine->setGeometry(kMargin, y, width, 2);
    pctWebLine->setVisible(!lblWebFolder->text().isEmpty());
    y += 2 + pixelsFromTwips(30);
    y = place(WebItemName, y);
    y = place(WebItemType, y);
    y = place(WebToolTip, y);
    place(lblInfo, y);
}

// Gives the height of the pane that its ancestors leave uncovered, by cutting its rectangle with
// each parent's up to the window. A pane 600 high at the top of a frame 400 high gives 400; placed
// 50 lower, it gives 350. With nothing in view the full height is returned.
int WebPane::visibleHeight() const
{
    QRect inView = rect();
    QPoint origin; // the pane's top left in the coordinates of the frame reached
    for (const QWidget *w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin += w->pos();
        inView &= w->parentWidget()->rect().translated(-origin);
    }
    return inView.isEmpty() ? height() : inView.bottom() + 1;
}

void WebPane::ArrangeWebPane()
{
    if (!webStyle_)
        return;
    const int visible = visibleHeight();
    pctWeb->setGeometry(0, pctWeb->y(), width(), std::max(visible, pctWeb->height()));
    placeLabels();
    // QRect::bottom is the last row inside the rectangle, hence the 1 added before the margin.
    int bottom = lblInfo->geometry().bottom() + 1 + kMargin;
    if (bottom > visible) {
        // The text is taller than the pane: the pane takes the text's height
        // beside a scroll bar that slides it up.
        const int barWidth = vsbBack->sizeHint().width();
        // The bar takes width from the text, which may wrap into more lines, so the labels are
        // placed and measured a second time. The first bottom would make the range too short to
        // reach the end.
        pctWeb->resize(std::max(1, width() - barWidth), pctWeb->height());
        placeLabels();
        bottom = lblInfo->geometry().bottom() + 1 + kMargin;
        pctWeb->resize(pctWeb->width(), bottom);
        // The bar counts in twips and scrollTo turns them back into pixels. At 15 twips a pixel,
        // 300 visible pixels and a text of 400 give a range of 1500, which is the 100 pixels out
        // of view.
        range_ = PaneScrollRangeFor(twipsFromPixels(visible), twipsFromPixels(bottom));
        vsbBack->setGeometry(width() - barWidth, 0, barWidth, visible);
        vsbBack->setRange(0, range_.max);
        vsbBack->setPageStep(range_.largeChange);
        vsbBack->setSingleStep(range_.smallChange);
        vsbBack->show();
        // setRange signals only when it has to change the value, so the pane is put in its place
        // explicitly for a value that stayed.
        scrollTo(vsbBack->value());
    } else {
        range_ = {};
        vsbBack->hide();
        // Back to the top, so that the next long text does not open at the old scroll position.
        vsbBack->setValue(0);
        pctWeb->setGeometry(0, 0, width(), visible);
    }
}

void WebPane::scrollTo(int twips)
{
    pctWeb->move(0, -pixelsFromTwips(twips));
}

// A new width wraps the text differently, so the need for the scroll bar is decided afresh at each
// resize.
void WebPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeWebPane();
}

// With the bar in view the wheel scrolls the text wherever over the pane it is turned; otherwise
// the base class ignores the event and it passes to the parent.
void WebPane::wheelEvent(QWheelEvent *event)
{
    if (vsbBack->isVisible())
        QCoreApplication::sendEvent(vsbBack, event);
    else
        QWidget::wheelEvent(event);
}
