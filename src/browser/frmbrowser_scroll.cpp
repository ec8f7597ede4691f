// The catalogue window's layout, its skinned scroll bars and the keys and
// mouse that move them. The views' own scroll bars stay hidden: each still
// scrolls its view (the wheel reaches it), and each of its moves puts the
// skinned thumb where the view now stands.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

#include "browser/browser_settings.h"
#include "browser/browser_state.h"
#include "browser/catalogue_layout.h"
#include "browser/frmbrowser.h"
#include "browser/frmskin.h"
#include "browser/skin_scroll_bar.h"
#include "browser/skin_scrolling.h"
#include "platform/twips.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "shell/app_settings.h"

namespace browser {

using namespace scrolling;
using platform::TreeNode;

void frmBrowser::buildControls()
{
    TV_ = new platform::KeyedTreeView(this);
    TV_->setObjectName(QStringLiteral("TV"));
    LV_ = new platform::KeyedListView(this);
    LV_->setObjectName(QStringLiteral("LV"));
    for (QAbstractScrollArea *view : {static_cast<QAbstractScrollArea *>(TV_), static_cast<QAbstractScrollArea *>(LV_)}) {
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFrameShape(QFrame::NoFrame);
    }
    TV_->setHeaderHidden(true);
    TV_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    LV_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    LV_->setFrameShape(QFrame::Box);
    Separator_ = new QWidget(this);
    Separator_->setObjectName(QStringLiteral("Separator"));
    Separator_->setCursor(Qt::SplitHCursor);
    pctSBTV_ = new SkinScrollBar(QStringLiteral("pctSBTV"), this);
    pctSBLV_ = new SkinScrollBar(QStringLiteral("pctSBLV"), this);
    ColumnBar_ = new SkinScrollBar(QStringLiteral("ColumnBar"), this, Qt::Horizontal);
    for (QObject *o : {static_cast<QObject *>(TV_), static_cast<QObject *>(LV_), static_cast<QObject *>(Separator_)})
        o->installEventFilter(this);

    // The views' hidden bars tell each move of their view, the wheel's and the keys' too.
    connect(TV_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { OnScrollMessage(true); });
    connect(LV_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { OnScrollMessage(false); });
    // The columns' thumb follows the list's own moves across (arrow keys, a new listing) at once.
    const auto followColumns = [this] {
        if (!ThumbDriving)
            followView(*ColumnBar_);
    };
    connect(LV_->horizontalScrollBar(), &QScrollBar::valueChanged, this, followColumns);
    connect(LV_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, followColumns);
    connect(pctSBTV_, &SkinScrollBar::trackPressed, this, &frmBrowser::pctSBTV_MouseDown);
    connect(pctSBLV_, &SkinScrollBar::trackPressed, this, &frmBrowser::pctSBLV_MouseDown);
    connect(ColumnBar_, &SkinScrollBar::trackPressed, this, &frmBrowser::ColumnBar_MouseDown);
    for (SkinScrollBar *track : {pctSBLV_, ColumnBar_})
        connect(track, &SkinScrollBar::trackReleased, this, [this, track] { paintThumb(*track, false); });
    for (SkinScrollBar *track : {pctSBTV_, pctSBLV_, ColumnBar_}) {
        connect(track, &SkinScrollBar::thumbPressedAt, this, [this, track] { paintThumb(*track, true); });
        connect(track, &SkinScrollBar::thumbHeld, this, [this, track](int at) { thumbHeld(*track, at); });
        connect(track, &SkinScrollBar::thumbReleased, this, [this, track] { paintThumb(*track, false); });
    }
}

void frmBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmBrowser::Form_Resize()
{
    ReDrawForm();
    // The thumbs' travel changed with their tracks: each goes where its view stands.
    for (SkinScrollBar *track : {pctSBTV_, pctSBLV_, ColumnBar_})
        followView(*track);
}

void frmBrowser::RefreshViews()
{
    Form_Resize();
    TV_->viewport()->update();
    LV_->viewport()->update();
}

void frmBrowser::ReDrawForm()
{
    if (isMinimized() || width() <= 0)
        return;
    CatalogueLayout l = LayOutCatalogue(size(), state_.InitialTVWidth);
    if (!l.fits) {
        // A width with no room takes the last safe one, once.
        state_.InitialTVWidth = GetWhole(kProgram, prefs::kLastSafeConfiguration, prefs::kInitialTVWidth,
                                         kDefaultInitialTVWidth);
        l = LayOutCatalogue(size(), state_.InitialTVWidth);
        if (!l.fits)
            return;
    }
    Separator_->setGeometry(l.separator);
    TV_->setGeometry(l.tree);
    LV_->setGeometry(l.list);
    ColumnBar_->setGeometry(l.columnTrack);
    pctSBLV_->setGeometry(l.listTrack);
    pctSBTV_->setGeometry(l.treeTrack);
    const QImage &pledit = skin_.pctPledit();
    ColumnBar_->paintThumb(pledit, false);
    ColumnBar_->paintTrack(pledit, int(platform::twipsFromPixels(l.columnTrack.width())) + 60);
    for (SkinScrollBar *track : {pctSBLV_, pctSBTV_}) {
        track->paintThumb(pledit, false);
        track->paintTrack(pledit, l.trackPictureHeight);
        track->raise();
    }
    Separator_->raise();
    skin_.SavePlacement();
}

void frmBrowser::paintThumb(SkinScrollBar &track, bool pressed)
{
    track.paintThumb(skin_.pctPledit(), pressed);
}

void frmBrowser::ClampTreeThumb()
{
    pctSBTV_->setThumbTop(ClampThumb(pctSBTV_->thumbTop(), pctSBTV_->trackHeight()));
}

void frmBrowser::ClampListThumb()
{
    pctSBLV_->setThumbTop(ClampThumb(pctSBLV_->thumbTop(), pctSBLV_->trackHeight()));
}

QAbstractScrollArea &frmBrowser::viewOf(const SkinScrollBar &track) const
{
    if (&track == pctSBTV_)
        return *TV_;
    return *LV_;
}

QScrollBar &frmBrowser::viewBarOf(const SkinScrollBar &track) const
{
    QAbstractScrollArea &view = viewOf(track);
    return *(track.orientation() == Qt::Vertical ? view.verticalScrollBar() : view.horizontalScrollBar());
}

bool frmBrowser::canScroll(const SkinScrollBar &track) const
{
    return viewBarOf(track).maximum() > viewBarOf(track).minimum();
}

void frmBrowser::scrollFromThumb(SkinScrollBar &track)
{
    // The view really moves (its bar's signals reach it), but its moves do
    // not put the thumb back on a row's place while it is being driven.
    const QScopedValueRollback driving(ThumbDriving, true);
    track.setThumbOffset(ClampThumb(track.thumbOffset(), track.trackLength()));
    QScrollBar &bar = viewBarOf(track);
    bar.setValue(bar.minimum() + ValueForThumb(track.thumbOffset(), bar.maximum() - bar.minimum(), track.trackLength()));
}

void frmBrowser::followView(SkinScrollBar &track)
{
    const QScrollBar &bar = viewBarOf(track);
    track.setThumbOffset(ThumbForValue(bar.value() - bar.minimum(), bar.maximum() - bar.minimum(), track.trackLength()));
}

void frmBrowser::pageView(SkinScrollBar &track, int pages)
{
    // A page is what the view shows, however long the list: no row is passed over.
    QScrollBar &bar = viewBarOf(track);
    bar.setValue(PagedRow(bar.value(), bar.pageStep(), pages));
    followView(track);
}

void frmBrowser::ScrollListTo(qint32 row)
{
    const int count = LV_->rows().count();
    if (count > 0) {
        const QScopedValueRollback driving(ThumbDriving, true);
        LV_->scrollToRow(row > 0 ? std::min(row, count) - 1 : 0);
    }
    ClampListThumb();
}

void frmBrowser::tmrReposTV_Timer()
{
    tmrReposTV.stop();
    followView(*pctSBTV_);
}

void frmBrowser::tmrReposLV_Timer()
{
    tmrReposLV.stop();
    followView(*pctSBLV_);
}

void frmBrowser::OnScrollMessage(bool tree)
{
    // The parts that cover the views' edges stay above the view just scrolled.
    if (tree) {
        pctSBLV_->raise();
        pctSBTV_->raise();
        Separator_->raise();
    } else {
        pctSBLV_->raise();
        Separator_->raise();
    }
    if (ThumbDriving)
        return;
    if (tree)
        tmrReposTV_Timer();
    else
        tmrReposLV_Timer();
}

void frmBrowser::pctSBTV_MouseDown(int Y)
{
    if (!canScroll(*pctSBTV_))
        return;
    paintThumb(*pctSBTV_, true);
    pctSBTV_->setThumbTop(Y - kThumbHeight / 2);
    scrollFromThumb(*pctSBTV_);
}

void frmBrowser::pctSBLV_MouseDown(int Y)
{
    pctSBLV_->setThumbTop(Y - kThumbHeight / 2);
    scrollFromThumb(*pctSBLV_);
}

void frmBrowser::ColumnBar_MouseDown(int X)
{
    if (!canScroll(*ColumnBar_))
        return;
    ColumnBar_->setThumbOffset(X - kThumbHeight / 2);
    scrollFromThumb(*ColumnBar_);
}

void frmBrowser::thumbHeld(SkinScrollBar &track, int at)
{
    // The thumb follows the pointer, wherever it is: before the track the
    // view goes to its first rows (or columns), past it to its last.
    if (!canScroll(track))
        return;
    track.setThumbOffset(at - 120);
    scrollFromThumb(track);
}

bool frmBrowser::TV_KeyDown(int KeyCode)
{
    const KeyEffect e = TreeKey(KeyCode);
    if (e.move != ThumbMove::None && (canScroll(*pctSBTV_) || !e.onlyWhenScrollable))
        pctSBTV_->setThumbTop(MovedThumb(e.move, pctSBTV_->thumbTop(), pctSBTV_->trackHeight()));
    if (e.pages != 0)
        pageView(*pctSBTV_, e.pages);
    // The tree's own Home and End move nothing when the first or the last
    // node is already the selected one: the view goes to the thumb's end itself.
    if (e.scrollToStart || e.scrollToEnd)
        scrollFromThumb(*pctSBTV_);
    if (e.followSoon)
        tmrReposTV.start();
    ClampTreeThumb();
    return !e.passOn;
}

bool frmBrowser::LV_KeyDown(int KeyCode)
{
    const KeyEffect e = ListKey(KeyCode);
    const int count = LV_->rows().count();
    if (e.move != ThumbMove::None && (canScroll(*pctSBLV_) || !e.onlyWhenScrollable))
        pctSBLV_->setThumbTop(MovedThumb(e.move, pctSBLV_->thumbTop(), pctSBLV_->trackHeight()));
    if (e.pages != 0)
        pageView(*pctSBLV_, e.pages);
    if (e.scrollToEnd)
        ScrollListTo(count);
    if (e.scrollToStart)
        ScrollListTo(1);
    if (e.followSoon)
        tmrReposLV.start();
    return !e.passOn;
}

bool frmBrowser::LV_KeyPress(QChar KeyAscii)
{
    if (!SearchesList(KeyAscii))
        return false;
    // The first row whose first cell begins with the character, as typed upper-cased;
    // rows without that cell (the blank row of a listing of nodes) are passed over.
    const QString wanted = QString(KeyAscii).toUpper();
    const platform::KeyedListModel &rows = LV_->rows();
    for (int row = 0; row < rows.count(); ++row) {
        const std::optional<QString> text = rows.cellAt(row, 1);
        if (text && text->startsWith(wanted)) {
            LV_->scrollTo(rows.index(row, 0), QAbstractItemView::EnsureVisible);
            tmrReposLV.start();
            break;
        }
    }
    return true;
}

bool frmBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Separator_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Dragging = true;
            return true;
        case QEvent::MouseMove:
            if (Dragging) {
                state_.InitialTVWidth =
                    DraggedTreeWidth(qint32(platform::twipsFromPixels(Separator_->x())),
                                     double(platform::twipsFromPixels(1))
                                         * static_cast<QMouseEvent *>(event)->position().x(),
                                     qint32(platform::twipsFromPixels(width())));
                Dragging = false;
                Form_Resize();
                Dragging = true;
            }
            return true;
        case QEvent::MouseButtonRelease:
            Dragging = false;
            return true;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == TV_) {
            if (TV_KeyDown(key->key()))
                return true;
            if (!key->text().isEmpty())
                tmrReposTV.start();
        } else if (watched == LV_) {
            if (LV_KeyDown(key->key()))
                return true;
            if (key->text().size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return LV_KeyPress(key->text().front());
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace browser
