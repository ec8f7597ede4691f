/*
 * Lets tests see and use widgets as a person at the screen would. Windows are shown and settled,
 * their pixels are grabbed from the screen and compared by colour or by ink, and a label's text is
 * checked against a twin drawn off screen. Ownership and stacking are asked of the X server over a
 * short-lived connection, apart from Qt's. ScreenInput sends mouse and key events through the
 * XTest extension, and its public calls let the application handle them before they return.
 */
#include "support/screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QColor>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testing_support {

namespace {

Display *xDisplay(void *d) { return static_cast<Display *>(d); }

QScreen *screenOf(const QWidget *widget)
{
    if (widget && widget->screen())
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

// Handles events until the time is up. The body runs at least once, so even 0 ms delivers what is
// already posted. processEvents returns early when nothing is pending, which is why it is called
// again until the deadline.
void settleScreen(int ms)
{
    const QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (!deadline.hasExpired());
}

bool showOnScreen(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    // Exposure is waited for because a grab made before it could show what lay there earlier.
    // False means that the window was not exposed within 5 s.
    if (!QTest::qWaitForWindowExposed(window, 5000))
        return false;
    settleScreen();
    return true;
}

QImage screenPixels(const QRect &rect)
{
    settleScreen();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Window 0 is the whole screen, so the grab holds whatever is visible in `rect`, other windows
    // included. RGB32 gives the fixed four bytes a pixel that the comparisons read.
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

QImage screenPixels(const QWidget *widget)
{
    // Grabbed from the screen, not rendered by the widget: a window that covers the widget shows
    // up in the image.
    const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    settleScreen();
    QScreen *screen = screenOf(widget);
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

int differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    // Images of different sizes count as wholly different, by the area of the larger one.
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        // A pixel counts once, however many of its channels are off, and a difference equal to the
        // tolerance still passes: with tolerance 10, reds of 100 and 110 match, 100 and 111 do
        // not.
        for (int col = 0; col < x.width(); ++col)
            count += std::abs(qRed(p[col]) - qRed(q[col])) > tolerance
                     || std::abs(qGreen(p[col]) - qGreen(q[col])) > tolerance
                     || std::abs(qBlue(p[col]) - qBlue(q[col])) > tolerance;
    }
    return count;
}

namespace {

// The sum over the three channels, from 0 to 765. White against a grey of 200 gives 3 * 55 = 165,
// just above a threshold of 160.
int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

// The most frequent colour, with the alpha byte cleared. On a tie the colour that reached the
// count first wins: the pixels A B B A give B. An empty image gives 0, which is black.
QRgb backgroundOf(const QImage &image)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int bestCount = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int n = ++counts[p[col] & 0xffffff];
            if (n > bestCount) {
                bestCount = n;
                best = p[col] & 0xffffff;
            }
        }
    }
    return best;
}

// Lightness is the HSL one, midway between the strongest and the weakest channel, so pure red lies
// near 128 and is not dark by a low limit.
int pixelsDarkerThan(const QImage &image, int lightness)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            count += QColor(p[col]).lightness() < lightness;
    }
    return count;
}

QRect visibleRect(const QWidget *widget)
{
    QRect r = widget->rect();
    QPoint offset; // the widget's origin in the coordinates of the parent reached
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        // The parent's rectangle is moved into the widget's coordinates before it clips. A widget
        // 20 high at y = 40 in a parent 50 high meets the rows -40 to 9 and keeps 10 of its own.
        // Only ancestors clip; siblings and other windows that cover the widget do not count.
        r &= w->parentWidget()->rect().translated(-offset);
    }
    return r;
}

namespace {

// The server's own window that holds a top-level widget: the child of the
// root window it lies in (a window manager's frame, when there is one).
Window topOnServer(Display *d, Window w)
{
    // Climbs from parent to parent until the next one is the root. The guard bounds the climb, and
    // 0 stands for "not found", which callers must check.
    for (int guard = 0; guard < 32; ++guard) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return w;
        w = parent;
    }
    return 0;
}

// A connection for a single check, closed when the check returns. `d` is null when the display
// cannot be opened. It must not be copied, as both copies would close the same connection.
struct OwnDisplay {
    OwnDisplay() : d(XOpenDisplay(nullptr)) {}
    ~OwnDisplay()
    {
        if (d)
            XCloseDisplay(d);
    }
    Display *d;
};

} // namespace

bool ownedOnServer(const QWidget *owned, const QWidget *owner)
{
    OwnDisplay x;
    if (!x.d || !owned || !owner)
        return false;
    Window to = 0;
    // The hint is what a window manager reads to keep a dialog with its owner. A window without
    // one is not owned. window() lets callers pass any widget inside the two windows.
    if (!XGetTransientForHint(x.d, Window(owned->window()->winId()), &to))
        return false;
    return to == Window(owner->window()->winId());
}

bool stackedAbove(const QWidget *upper, const QWidget *lower)
{
    OwnDisplay x;
    if (!x.d || !upper || !lower)
        return false;
    XSync(x.d, False);
    const Window a = topOnServer(x.d, Window(upper->window()->winId()));
    const Window b = topOnServer(x.d, Window(lower->window()->winId()));
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // The root's children include both top windows, since topOnServer climbs to that level.
    // Comparing the widgets' own windows would fail under a window manager that puts them in
    // frames.
    if (!a || !b || !XQueryTree(x.d, DefaultRootWindow(x.d), &root, &parent, &children, &count))
        return false;
    // Bottom to top.
    int ia = -1, ib = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == a)
            ia = int(i);
        if (children[i] == b)
            ib = int(i);
    }
    if (children)
        XFree(children);
    // A higher index is nearer to the viewer. Two widgets of the same window get the same index,
    // and the answer is false.
    return ia >= 0 && ib >= 0 && ia > ib;
}

void raiseOnServer(const QWidget *window)
{
    OwnDisplay x;
    if (!x.d || !window)
        return;
    const Window top = topOnServer(x.d, Window(window->window()->winId()));
    if (top)
        XRaiseWindow(x.d, top);
    // XRaiseWindow only queues the request. XSync sends it and waits until the server has handled
    // it, so that the repaints it causes can be settled next.
    XSync(x.d, False);
    settleScreen();
}

namespace {

// Whether each pixel is ink, row by row.
std::vector<std::vector<bool>> inkOf(const QImage &image, int threshold)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    // Ink is measured against the image's own background, so light text on dark works like dark
    // text on light. The background must cover more pixels than any other colour, or ink and
    // background change places.
    const QRgb background = backgroundOf(x);
    std::vector<std::vector<bool>> ink(size_t(x.height()), std::vector<bool>(size_t(x.width())));
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            ink[size_t(row)][size_t(col)] = distance(p[col], background) > threshold;
    }
    return ink;
}

} // namespace

int inkPixels(const QImage &image, int threshold)
{
    int count = 0;
    for (const auto &row : inkOf(image, threshold))
        count += int(std::count(row.begin(), row.end(), true));
    return count;
}

QList<std::pair<int, int>> inkBands(const QImage &image, int threshold)
{
    QList<std::pair<int, int>> bands;
    const auto ink = inkOf(image, threshold);
    int start = -1;
    // Runs one row past the end, where nothing is inked, to close a band that touches the bottom.
    // In an image of 10 rows with ink in rows 3 to 5 and 9, the result is {3, 5} and {9, 9}, both
    // ends included.
    for (int row = 0; row <= int(ink.size()); ++row) {
        const bool inked =
            row < int(ink.size()) && std::find(ink[size_t(row)].begin(), ink[size_t(row)].end(), true) != ink[size_t(row)].end();
        if (inked && start < 0)
            start = row;
        if (!inked && start >= 0) {
            bands.append({start, row - 1});
            start = -1;
        }
    }
    return bands;
}

int differingInk(const QImage &a, const QImage &b, int threshold)
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    // Each image is judged by its own background, so the same text on two different backgrounds
    // has no differing ink.
    const auto x = inkOf(a, threshold);
    const auto y = inkOf(b, threshold);
    int count = 0;
    for (size_t row = 0; row < x.size(); ++row)
        for (size_t col = 0; col < x[row].size(); ++col)
            count += x[row][col] != y[row][col];
    return count;
}

namespace {

// differingInk with `b` moved by up to `shift` pixels each way, at the move
// that matches best: a text placed a pixel apart is the same text.
int differingInkNear(const QImage &a, const QImage &b, int shift, int threshold = 160)
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    const auto x = inkOf(a, threshold);
    const auto y = inkOf(b, threshold);
    const int h = a.height(), w = a.width();
    // Outside the image there is no ink, so moved coordinates need no check of their own.
    const auto inkAt = [&](const std::vector<std::vector<bool>> &ink, int row, int col) {
        return row >= 0 && row < h && col >= 0 && col < w && ink[size_t(row)][size_t(col)];
    };
    int best = std::numeric_limits<int>::max();
    for (int dy = -shift; dy <= shift; ++dy)
        for (int dx = -shift; dx <= shift; ++dx) {
            int count = 0;
            // The range reaches `shift` beyond each edge so that ink moved out of the image still
            // counts as a difference. Without it, a move could look better just by pushing ink out
            // of sight.
            for (int row = -shift; row < h + shift; ++row)
                for (int col = -shift; col < w + shift; ++col)
                    count += inkAt(x, row, col) != inkAt(y, row + dy, col + dx);
            best = std::min(best, count);
        }
    return best;
}

} // namespace

QImage labelAsDrawn(const QLabel &model, const QString &text, const QColor &background)
{
    QPalette palette = model.palette();
    if (background.isValid())
        palette.setColor(model.backgroundRole(), background);
    // The inside of the frame only: styles draw frames as they please. A
    // framed label's text keeps the indent the frame gives it.
    int indent = model.indent();
    // With a negative indent, a framed QLabel sets its text in by half the width of an "x". The
    // twin has no frame and would drop that, so it is worked out here: an "x" 7 pixels wide gives
    // 3.
    if (indent < 0 && model.frameWidth() > 0 && model.textFormat() != Qt::RichText)
        indent = model.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    QLabel twin;
    twin.setAttribute(Qt::WA_DontShowOnScreen);
    twin.setFont(model.font());
    twin.setPalette(palette);
    twin.setAutoFillBackground(true);
    twin.setTextFormat(model.textFormat());
    twin.setAlignment(model.alignment());
    twin.setWordWrap(model.wordWrap());
    twin.setMargin(model.margin());
    twin.setIndent(indent);
    twin.setFrameStyle(QFrame::NoFrame);
    twin.setText(text);
    // The twin is as large as the inside of the model's frame, so words wrap and align at the same
    // places.
    const QSize size = model.contentsRect().size();
    twin.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(palette.color(model.backgroundRole()));
    QPainter painter(&image);
    twin.render(&painter);
    return image;
}

int inkOffText(const QLabel &label, const QString &text)
{
    const QImage shown = screenPixels(&label).copy(label.contentsRect());
    // Zero means that the label shows `text` on the screen. The twin takes its background from the
    // grab, since a style may paint another colour than the palette names. Two pixels of shift are
    // allowed each way.
    return differingInkNear(shown, labelAsDrawn(label, text, QColor(backgroundOf(shown))), 2);
}

double filledShare(const QImage &empty, const QImage &now)
{
    if (empty.size() != now.size() || empty.isNull())
        return 0;
    const QImage x = empty.convertToFormat(QImage::Format_RGB32);
    const QImage y = now.convertToFormat(QImage::Format_RGB32);
    // Only the middle row is compared, and exactly. If 50 of its 200 columns changed, the share is
    // 0.25, wherever those columns lie.
    const int row = x.height() / 2;
    const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
    const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
    int filled = 0;
    for (int col = 0; col < x.width(); ++col)
        filled += (p[col] & 0xffffff) != (q[col] & 0xffffff);
    return double(filled) / x.width();
}

QPoint screenCentre(const QWidget *widget) { return widget->mapToGlobal(widget->rect().center()); }

QPoint screenPoint(const QWidget *widget, const QPoint &inWidget) { return widget->mapToGlobal(inWidget); }

ScreenInput::ScreenInput()
{
    Display *d = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // Without the XTest extension no input can be sent, so the connection is dropped. A null
    // display_ then makes the public calls do nothing, and chooseMenuItem return false.
    if (d && !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        d = nullptr;
    }
    display_ = d;
}

ScreenInput::~ScreenInput()
{
    if (display_)
        XCloseDisplay(xDisplay(display_));
}

// XSync waits until the server has handled the input; settling then gives the application 60 ms to
// react. Like button() and keyByName(), this needs a display, which the callers have checked.
void ScreenInput::flush()
{
    XSync(xDisplay(display_), False);
    settleScreen(60);
}

void ScreenInput::moveTo(QPoint screen)
{
    if (!display_)
        return;
    XTestFakeMotionEvent(xDisplay(display_), -1, screen.x(), screen.y(), CurrentTime);
    flush();
}

void ScreenInput::button(int button, bool press)
{
    XTestFakeButtonEvent(xDisplay(display_), static_cast<unsigned>(button), press ? True : False, CurrentTime);
}

void ScreenInput::click(QPoint screen, int b)
{
    if (!display_)
        return;
    // The move is settled first, so the widget under the pointer has seen it arrive before the
    // press.
    moveTo(screen);
    button(b, true);
    XSync(xDisplay(display_), False);
    button(b, false);
    flush();
}

void ScreenInput::doubleClick(QPoint screen, int b)
{
    if (!display_)
        return;
    moveTo(screen);
    for (int i = 0; i < 2; ++i) {
        button(b, true);
        XSync(xDisplay(display_), False);
        button(b, false);
        XSync(xDisplay(display_), False);
        // Events are handled briefly here instead of with flush(), whose 60 ms for each click
        // would eat into the double-click interval.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    flush();
}

void ScreenInput::drag(QPoint from, QPoint to, int steps)
{
    if (!display_)
        return;
    moveTo(from);
    button(1, true);
    // The press must be handled before the first move, or the widget would not yet know where the
    // drag began.
    flush();
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Each point is reckoned from the start, so rounding does not add up and the last one is
        // exactly `to`. From 0 to 10 in 4 steps the pointer stops at 3, 5, 8 and 10.
        const QPoint at = from + (to - from) * i / steps;
        XTestFakeMotionEvent(xDisplay(display_), -1, at.x(), at.y(), CurrentTime);
        flush();
    }
    button(1, false);
    flush();
}

void ScreenInput::wheel(QPoint screen, int notches)
{
    if (!display_)
        return;
    moveTo(screen);
    // X reports the wheel as buttons: 5 is down and 4 is up. A count of 3 sends three clicks of
    // button 5, -3 three of button 4, and 0 only moves the pointer.
    const int b = notches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(notches); ++i) {
        button(b, true);
        button(b, false);
        XSync(xDisplay(display_), False);
    }
    flush();
}

void ScreenInput::keyByName(const QString &name, bool press)
{
    QString sym = name;
    static const std::pair<const char *, const char *> aliases[] = {
        {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"alt", "Alt_L"}, {"enter", "Return"}, {"esc", "Escape"}};
    for (const auto &[alias, real] : aliases)
        if (sym.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
            sym = QLatin1String(real);
    // Names other than the aliases must be X keysym names in their exact case, such as "Tab" or
    // "F5". An unknown name, or one with no key on this keyboard, is skipped silently.
    const KeySym keysym = XStringToKeysym(sym.toLatin1().constData());
    if (keysym == NoSymbol)
        return;
    // A keycode stands for the key, not for the character: "a" and "A" give the same one, so the
    // caller must hold shift for a capital.
    const KeyCode code = XKeysymToKeycode(xDisplay(display_), keysym);
    if (code == 0)
        return;
    XTestFakeKeyEvent(xDisplay(display_), code, press ? True : False, CurrentTime);
}

void ScreenInput::key(const QString &keys)
{
    if (!display_)
        return;
    const QStringList parts = keys.split(QLatin1Char('+'));
    for (const QString &part : parts)
        keyByName(part, true);
    // Released in reverse, as a hand does it: "ctrl+s" presses ctrl and s, then lets go of s and
    // ctrl, so the modifier is held for the whole stroke.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        keyByName(*it, false);
    flush();
}

void ScreenInput::type(const QString &text)
{
    if (!display_)
        return;
    // Letters and digits are their own keysym names; the signs listed here need theirs spelled
    // out. "Ab_" becomes shift+A, b and shift+underscore. A sign that is neither listed nor a
    // keysym name is left out.
    for (const QChar c : text) {
        QString name;
        if (c == QLatin1Char(' '))
            name = QStringLiteral("space");
        else if (c == QLatin1Char('\\'))
            name = QStringLiteral("backslash");
        else if (c == QLatin1Char('/'))
            name = QStringLiteral("slash");
        else if (c == QLatin1Char('.'))
            name = QStringLiteral("period");
        else if (c == QLatin1Char('-'))
            name = QStringLiteral("minus");
        else if (c == QLatin1Char('_'))
            name = QStringLiteral("shift+underscore");
        else if (c.isUpper())
            name = QStringLiteral("shift+") + c;
        else
            name = c;
        const QStringList parts = name.split(QLatin1Char('+'));
        for (const QString &part : parts)
            keyByName(part, true);
        for (auto it = parts.crbegin(); it != parts.crend(); ++it)
            keyByName(*it, false);
        XSync(xDisplay(display_), False);
    }
    flush();
}

bool ScreenInput::chooseMenuItem(QMenuBar *bar, const QString &menuName, const QString &itemName)
{
    if (!display_ || !bar)
        return false;
    auto *menu = bar->findChild<QMenu *>(menuName);
    if (!menu)
        return false;
    // Menu and item are found by object name, not by their visible text. If either is missing,
    // false comes back before any input is sent.
    QAction *item = nullptr;
    for (QAction *a : menu->actions())
        if (a->objectName() == itemName)
            item = a;
    if (!item)
        return false;
    click(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center()));
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
        return false;
    settleScreen();
    click(menu->mapToGlobal(menu->actionGeometry(item).center()));
    // True says that the item was clicked, not that its action ran. An item that opens a modal
    // dialog with an event loop of its own holds the click above until the dialog closes.
    return true;
}

} // namespace testing_support
