/*
 * The search window runs a query from the options form and shows its rows beside an information
 * pane. A press on Search travels from the form's signal to ShowResults, which executes the
 * statement, fills the list and words the count in the status bar. Selection changes start the
 * pane's timer, so the summary of the picked rows comes a moment later. Geometry is kept and
 * computed in twips and turned into pixels when it is applied; OptionsWidth carries the options
 * side's width from one layout to the next. Handlers that may let the event loop run hold a Busy,
 * and closeEvent reads that count to decide when the window may be destroyed.
 */
#include "catalogue/ui/frmSearch.h"

#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>

#include "catalogue/ui/browsing.h"
#include "catalogue/ui/frmSearchOptions.h"
#include "catalogue/ui/list_events.h"
#include "catalogue/ui/list_view_fill.h"
#include "catalogue/ui/search_layout.h"
#include "catalogue/ui/web_pane.h"
#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "shell/app_settings.h"
#include "shell/translation.h"

using platform::pixelsFromTwips;
using platform::twipsFromPixels;

namespace {

const QString kSection = QStringLiteral("Search");

QRect pixels(const QRect &twips)
{
    return platform::pixelsFromTwips(twips.x(), twips.y(), twips.width(), twips.height());
}

int twips(int pixels)
{
    return int(twipsFromPixels(pixels));
}

// ShowSearchWebInfo recognises the hint by comparing the pane's text with this result, so whoever
// writes the hint must take it from here too. A differently worded copy would be wiped as if it
// were old row text.
QString criteriaHint()
{
    return GetTranslation(kSection, QStringLiteral("CriteriaToLookFor"), QStringLiteral("Type the criteria to look for."));
}

} // namespace

// Counts a handler that may let the event loop run; a close that came
// meanwhile destroys the window once the last such handler has returned.
class frmSearch::Busy {
public:
    // The count allows nesting: a double click handled while a search is under way takes it from 1
    // to 2, and only the return from 1 to 0 may destroy the window.
    explicit Busy(frmSearch &w) : w_(w) { ++w_.busy_; }
    ~Busy()
    {
        // deleteLater rather than delete, because the handler that owns this guard is still on the
        // stack as a method of the window.
        if (--w_.busy_ == 0 && w_.closePending_)
            w_.deleteLater();
    }
    // A copy would lower the count twice for one raise and could release the window under a
    // running handler.
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    frmSearch &w_;
};

// pctWeb has to be made in the initialiser list, before ShowSelectedItems, because that reference
// is bound to the pane's own timer and cannot be set later.
frmSearch::frmSearch(ADOclass &ado, Browsing &browsing, const platform::ImageMap *images, QWidget *parent)
    : QWidget(parent), pctWeb(new WebPane(images, this)), ShowSelectedItems(pctWeb->ShowSelectedItems),
      OptionsWidth(search_layout::kOptionsWidth), ado_(ado), browsing_(browsing)
{
    setObjectName(QStringLiteral("frmSearch"));
    setGeometry(pixels(search_layout::kInitialPlace));
    buildOptionsSide();
    buildResultsSide();
    ListView->setImageMap(images);

    SBar = new QStatusBar(this);
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setSizeGripEnabled(true);
    SBarPanel = new QLabel(ItemsText(0), SBar);
    SBarPanel->setTextFormat(Qt::PlainText);
    SBar->addWidget(SBarPanel, 1);

    // The timer repeats, so once started it stays active until it is stopped; the separator's code
    // in eventFilter asks just that.
    CheckMaximized.setInterval(250);
    // The catalogue window's popup commands act on this list while the popup
    // was opened here.
    browsing_.state.SearchList = ListView;
    // Comes last because it writes to the pane, the title strip, the list and the status panel,
    // which all have to exist.
    Translate();
}

frmSearch::~frmSearch() = default;

void frmSearch::buildOptionsSide()
{
    pctCloseTree = new QWidget(this);
    pctCloseTree->setObjectName(QStringLiteral("pctCloseTree"));
    frmCloseTree = new QFrame(pctCloseTree);
    frmCloseTree->setObjectName(QStringLiteral("frmCloseTree"));
    frmCloseTree->setFrameShape(QFrame::StyledPanel);
    frmCloseTree->setFrameShadow(QFrame::Raised);
    lblFolders = new QLabel(frmCloseTree);
    lblFolders->setObjectName(QStringLiteral("lblFolders"));
    lblCloseTree = new QLabel(QStringLiteral("X"), frmCloseTree);
    lblCloseTree->setObjectName(QStringLiteral("lblCloseTree"));
    QFont bold = lblCloseTree->font();
    bold.setBold(true);
    lblCloseTree->setFont(bold);
    lblCloseTree->setAlignment(Qt::AlignCenter);
    lblCloseTree->setCursor(Qt::PointingHandCursor);
    // A label has no clicked signal, so eventFilter turns a left release inside it into closing
    // the options side.
    lblCloseTree->installEventFilter(this);

    pctOptions = new QWidget(this);
    pctOptions->setObjectName(QStringLiteral("pctOptions"));
    Options = new frmSearchOptions(pctOptions);
    // The connection is direct, so the form's emit returns only after ShowResults has finished or
    // refused.
    connect(Options, &frmSearchOptions::searchRequested, this, &frmSearch::ShowResults);

    Separator = new QWidget(this);
    Separator->setObjectName(QStringLiteral("Separator"));
    Separator->setCursor(Qt::SizeHorCursor);
    Separator->installEventFilter(this);
}

void frmSearch::buildResultsSide()
{
    pctBorders = new QWidget(this);
    pctBorders->setObjectName(QStringLiteral("pctBorders"));
    pctBorders->setAutoFillBackground(true);
    pctBorders->setBackgroundRole(QPalette::Base);
    // The pane was made as the window's child because pctBorders did not exist yet; here it moves
    // into the frame it shares with the list, and its geometry is relative to that frame from now
    // on.
    pctWeb->setParent(pctBorders);
    pctWeb->setObjectName(QStringLiteral("pctWeb"));
    pctWeb->ImgIcon->setPixmap(
        QIcon::fromTheme(QStringLiteral("edit-find"), style()->standardIcon(QStyle::SP_FileDialogContentsView))
            .pixmap(32, 32));

    ListView = new platform::KeyedListView(pctBorders);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setRootIsDecorated(false);
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setHeaderHidden(true); // until the first search gives it columns
    pctWeb->setList(ListView);

    // A list view receives its mouse presses on the viewport, so a filter on ListView itself would
    // miss them.
    ListView->viewport()->installEventFilter(this);
    connect(ListView, &QAbstractItemView::clicked, this, &frmSearch::ListView_ItemClick);
    // Both signals are needed: selectionChanged covers the keyboard, clicked covers a row that was
    // selected already. The connection holds for the selection model the view has now; giving the
    // view another model would leave it behind.
    connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmSearch::ListView_ItemClick);
    connect(ListView, &QAbstractItemView::doubleClicked, this, &frmSearch::ListView_DblClick);
    // Right presses arrive by this signal and eventFilter leaves them out, so that one press does
    // not open the popup twice. The modifiers are not read for the right button, hence NoModifier.
    connect(ListView, &platform::KeyedListView::rightButtonDown, this, [this](const QPoint &pos) {
        ListView_MouseDown(Qt::RightButton, Qt::NoModifier, pos);
    });
}

// The mark is replaced after the lookup, so a translation may put the number where its grammar
// wants it. With the built-in text a count of 12 gives "12 Item(s)"; a text without the mark shows
// no number.
QString frmSearch::ItemsText(qint64 count)
{
    return GetTranslation(kSection, QStringLiteral("ItemCount"), QStringLiteral("$Count$ Item(s)"))
        .replace(QLatin1String("$Count$"), QString::number(count));
}

void frmSearch::Translate()
{
    // The hint stands in the pane only until a row is shown; after that the
    // pane tells of the rows, in the new words.
    RetextListing(ListView->rows());
    // ObjClicked is empty until ListView_ItemClick sets it, and a new search does not reset it, so
    // the hint does not return once a row has been picked.
    if (ObjClicked)
        pctWeb->Retext(*ListView);
    else
        pctWeb->WebItemType->setText(criteriaHint());
    SBarPanel->setText(ItemsText(listed_));
    // The built-in texts are the window's English captions, never what it
    // shows now, which may be the language chosen before.
    const QString title = GetTranslation(kSection, QStringLiteral("Search"), QStringLiteral("Search"));
    lblFolders->setText(title);
    setWindowTitle(title);
    pctWeb->setFolderCaption(GetTranslation(kSection, QStringLiteral("SearchResults"), QStringLiteral("Search Results")));
}

// Gathers the window's measures in twips, lets search_layout decide the places and applies them in
// pixels. Whatever changes an input, such as OptionsWidth or the strip's visibility, must do so
// before calling this.
void frmSearch::ReDrawForm()
{
    if (isMinimized())
        return;
    const int sbHeight = SBar->sizeHint().height();
    search_layout::Input in;
    in.width = twips(width());
    in.bottom = twips(height() - sbHeight);
    in.optionsWidth = OptionsWidth;
    // isHidden tells of an explicit hide only. isVisible would be false for an open strip as long
    // as the window itself is not shown.
    in.optionsOpen = !pctCloseTree->isHidden();
    in.webStyle = WebStyle;
    in.closeLabelWidth = twips(lblCloseTree->sizeHint().width() + 6);
    // A width below 1 means the side is closed or has no width yet, and only then is the stored
    // one looked up for Layout to fall back on.
    if (OptionsWidth < 1)
        in.storedOptionsWidth = search_layout::StoredOptionsWidth(SearchTreeWidth(in.width));
    const search_layout::Geometry g = search_layout::Layout(in);

    pctWeb->setVisible(WebStyle);
    pctCloseTree->setGeometry(pixels(g.closeTree));
    frmCloseTree->setGeometry(QRect(QPoint(0, 0), pixels(g.closeTree).size()));
    lblCloseTree->setGeometry(pixels(g.closeLabel));
    lblFolders->setGeometry(pixels(QRect(search_layout::kTitleMargin, 0,
                                         g.closeLabel.left() - search_layout::kTitleMargin, g.closeTree.height())));
    pctOptions->setGeometry(pixels(g.options));
    Options->setGeometry(QRect(QPoint(0, 0), pixels(g.options).size()));
    Options->setTextWidth(g.textWidth);
    // The width Layout settled on is written back, since the next resize or drag starts from it.
    OptionsWidth = g.optionsWidth;
    Separator->setGeometry(pixels(g.separator));
    pctBorders->setGeometry(pixels(g.borders));
    if (WebStyle)
        pctWeb->setGeometry(pixels(g.web));
    ListView->setGeometry(pixels(g.list));
    pctOptions->setVisible(g.optionsVisible);
    SBar->setGeometry(0, height() - sbHeight, width(), sbHeight);
}

// The strip's visibility is the input from which ReDrawForm tells whether the side is open, so it
// is set first. The options form itself is shown or hidden by the layout's answer.
void frmSearch::ShowOptionsPane(bool ShowPane)
{
    pctCloseTree->setVisible(ShowPane);
    Separator->setVisible(ShowPane);
    ReDrawForm();
}

void frmSearch::ShowSearchWebInfo()
{
    // Zero means not measured yet. The first pass notes where the information text stands, and
    // later passes move it back there once a row has been clicked.
    if (SearchInfoTop == 0)
        SearchInfoTop = twips(pctWeb->lblInfo->y());
    pctWeb->WebItemName->clear();
    // The hint stays until a row is shown.
    if (pctWeb->WebItemType->text() != criteriaHint())
        pctWeb->WebItemType->clear();
    pctWeb->WebToolTip->hide();
    pctWeb->WebToolTip->clear();
    pctWeb->ShowWebPane(bool(ObjClicked));
    if (ObjClicked)
        pctWeb->lblInfo->move(pctWeb->lblInfo->x(), pixelsFromTwips(SearchInfoTop));
}

// The order matters: the width is narrowed before the layout uses it, and the pane is arranged
// last, when it has its new size and its texts have been reset.
void frmSearch::Form_Resize()
{
    OptionsWidth = search_layout::NarrowedOptionsWidth(twips(width()), OptionsWidth);
    pctWeb->vsbBack->hide();
    ReDrawForm();
    ShowSearchWebInfo();
    pctWeb->ArrangeWebPane();
}

void frmSearch::ShowResults(const ListQuery &query)
{
    // The event loop may run during a search, so a second request can arrive before the first has
    // returned; it is dropped, not queued.
    if (searching_)
        return;
    Busy busy(*this);
    // Tells both the window and the form that a search runs, and takes it back on each way out,
    // including the early return after a close. Declared after busy, it is undone first, while the
    // window is still held.
    struct Running {
        frmSearch &w;
        explicit Running(frmSearch &window) : w(window) { set(true); }
        ~Running() { set(false); }
        void set(bool on)
        {
            w.searching_ = on;
            w.Options->setSearching(on);
        }
    } running(*this);

    const SQLResult result =
        ado_.ExecuteSQL(query.statement, SQLSelect, Parametros(query.values), QStringLiteral("?"));
    // Both are copied before the fill, because the event loop may run meanwhile and another
    // statement on the same ado_ could replace them.
    const bool succeeded = ado_.SQLSucceded;
    const QString reason = ado_.Reason;
    ado::Recordset *rows = result.recordset().get();

    FillOptions options;
    options.labels = CDLabelSource(browsing_.tree.CDLabels());
    // A close hides the window, which ends the fill early. A minimised window still counts as
    // visible, so its search goes on.
    options.keepGoing = [this] { return isVisible(); };
    const FillResult filled = FillListView(*ListView, rows, browsing_.state.ListFillCount, options);
    if (!isVisible())
        return; // closed during the search

    ListView->setHeaderHidden(false);
    // The rows listed: a file catalogued twice is one row, and counts once.
    listed_ = filled.added;
    SBarPanel->setText(ItemsText(listed_));
    ShowSearchWebInfo();
    // A catalogue that could not be read is told, never shown as no match.
    if (!succeeded)
        platform::MsgBox(reason, platform::vbOKOnly | platform::vbExclamation);
}

// Starting a timer that runs begins its interval anew, so a quick sweep over ten rows leads to one
// summary after the last change instead of ten.
void frmSearch::ListView_ItemClick()
{
    ObjClicked = ListView;
    pctWeb->ShowWebPane(true);
    ShowSelectedItems.start();
}

void frmSearch::ListView_DblClick()
{
    Busy busy(*this);
    browsing_.activation.ItemClick(ListView);
}

// For the left button this runs from eventFilter before the view has handled the press. A plain
// press therefore cancels the pending summary of the old selection, and the click that follows
// starts a new one.
void frmSearch::ListView_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &viewportPos)
{
    if (button != Qt::RightButton) {
        // Rows picked with Shift or Ctrl are summed up once the timer fires;
        // nothing waits for the clock.
        if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
            ShowSelectedItems.start();
        else
            ShowSelectedItems.stop();
        return;
    }
    // A right click on a row makes it the only selected one. On empty space the selection stays,
    // and the popup opens for the row already selected, if there is one.
    const int hit = ListView->rowAt(viewportPos);
    if (hit >= 0)
        ListView->selectOnly(hit);
    const int row = ListView->selectedRow();
    // The "No items found." row stands for no file: no popup.
    if (row < 0 || !IsFileRow(ListView->rows(), row))
        return;
    Busy busy(*this);
    // Set before the popup opens, so that its commands find out which list they are to act on.
    browsing_.state.PopupFromSearch = true;
    browsing_.listEvents.ShowCPPop(QStringLiteral("Pop"));
}

// The mouse position is relative to the separator, so the separator's own x goes along with it. No
// value back means this move changes nothing.
void frmSearch::separatorMoved(double mouseXTwips)
{
    const std::optional<int> width = search_layout::DraggedOptionsWidth(OptionsWidth, twips(Separator->x()),
                                                                         mouseXTwips, twips(this->width()), WebStyle);
    if (!width)
        return;
    OptionsWidth = *width;
    // The drag mark is off while the layout moves the separator, so a mouse move handled in
    // between cannot start a second step inside this one.
    CheckMaximized.stop();
    ReDrawForm();
    CheckMaximized.start();
}

// Each activation puts the cursor in the text box, ready for typing.
bool frmSearch::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && Options)
        Options->txtToFind->setFocus();
    return QWidget::event(event);
}

void frmSearch::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Sizes set before the window is shown are skipped here; showEvent lays out the last of them
    // once.
    if (isVisible())
        Form_Resize();
}

void frmSearch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The size set before the window was shown is laid out now.
    Form_Resize();
}

// A key gets here only when the focused child has not used it, so Esc closes the window from the
// text box as well.
void frmSearch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// With no handler under way the window is released at once. Closed during a search, busy_ is 1:
// closePending_ is set, ShowResults finds the window hidden and returns, and its guard then does
// the release. Either way it is deferred, so receivers of unloaded still meet a whole window.
void frmSearch::closeEvent(QCloseEvent *event)
{
    event->accept();
    Q_EMIT unloaded();
    if (busy_ > 0)
        closePending_ = true;
    else
        deleteLater();
}

bool frmSearch::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A press sets the drag mark, a release clears it, and moves count only in between. The
    // position is scaled as a double to keep fractions of a pixel.
    if (watched == Separator) {
        if (type == QEvent::MouseButtonPress)
            CheckMaximized.start();
        else if (type == QEvent::MouseButtonRelease)
            CheckMaximized.stop();
        else if (CheckMaximized.isActive())
            separatorMoved(double(twipsFromPixels(1)) * mouse->position().x());
        return true;
    }
    // As with a button, letting go outside the label cancels the click.
    if (watched == lblCloseTree && type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
        && lblCloseTree->rect().contains(mouse->position().toPoint())) {
        ShowOptionsPane(false);
        return true;
    }
    // The press is passed on afterwards, so the view still does its own selecting. ListView is
    // tested because filters are installed before the list is made.
    if (ListView && watched == ListView->viewport() && type == QEvent::MouseButtonPress
        && mouse->button() != Qt::RightButton)
        ListView_MouseDown(mouse->button(), mouse->modifiers(), mouse->position().toPoint());
    return QWidget::eventFilter(watched, event);
}
