#include "support/screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QColor>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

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
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

QImage screenPixels(const QWidget *widget)
{
    const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    settleScreen();
    QScreen *screen = screenOf(widget);
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

int differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            count += std::abs(qRed(p[col]) - qRed(q[col])) > tolerance
                     || std::abs(qGreen(p[col]) - qGreen(q[col])) > tolerance
                     || std::abs(qBlue(p[col]) - qBlue(q[col])) > tolerance;
    }
    return count;
}

int inkPixels(const QImage &image, int tolerance)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    QRgb background = 0;
    int most = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int n = ++counts[p[col] & 0xffffff];
            if (n > most) {
                most = n;
                background = p[col] & 0xffffff;
            }
        }
    }
    int ink = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            ink += std::abs(qRed(p[col]) - qRed(background)) > tolerance
                   || std::abs(qGreen(p[col]) - qGreen(background)) > tolerance
                   || std::abs(qBlue(p[col]) - qBlue(background)) > tolerance;
        }
    }
    return ink;
}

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
        r &= w->parentWidget()->rect().translated(-offset);
    }
    return r;
}

namespace {

// The server's own window that holds a top-level widget: the child of the
// root window it lies in (a window manager's frame, when there is one).
Window topOnServer(Display *d, Window w)
{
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
    XSync(x.d, False);
    settleScreen();
}

QPoint screenCentre(const QWidget *widget) { return widget->mapToGlobal(widget->rect().center()); }

QPoint screenPoint(const QWidget *widget, const QPoint &inWidget) { return widget->mapToGlobal(inWidget); }

ScreenInput::ScreenInput()
{
    Display *d = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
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
    flush();
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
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
    const KeySym keysym = XStringToKeysym(sym.toLatin1().constData());
    if (keysym == NoSymbol)
        return;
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
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        keyByName(*it, false);
    flush();
}

void ScreenInput::type(const QString &text)
{
    if (!display_)
        return;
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
    return true;
}

} // namespace testing_support
