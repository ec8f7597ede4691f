#pragma once
// What a user sees and does, for window tests on the private X server: input
// goes in through the X server itself (the XTEST extension), at screen
// positions, and what the window shows is read back from the server's screen.
// A widget's own rendering (QWidget::grab) is never used: it draws whether or
// not the window repaints.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QList>
#include <QString>
#include <utility>

class QLabel;
class QMenuBar;
class QWidget;

namespace testing_support {

// Lets the window system deliver what is pending (input, exposes, updates)
// and the program paint it, for about `ms`.
void settleScreen(int ms = 150);

// Shows the window, raises it and waits until the server has exposed it.
bool showOnScreen(QWidget *window);

// The pixels the X server shows in `rect` (screen coordinates), or in the
// widget's own rectangle, after the screen settled.
QImage screenPixels(const QRect &rect);
QImage screenPixels(const QWidget *widget);

// The number of pixels that differ between two images of one size (every
// pixel when the sizes differ). With a tolerance, a pixel differs only when
// one of its channels differs by more than that (two paintings of one thing
// may blend an edge a shade apart).
int differingPixels(const QImage &a, const QImage &b, int tolerance = 0);

// The pixels darker than `lightness` (0 to 255, by QColor::lightness): the
// black text of an enabled control, not the grey of a disabled one.
int pixelsDarkerThan(const QImage &image, int lightness);

// The part of a widget's rectangle that its parents leave visible, in the
// widget's own coordinates (empty when none is).
QRect visibleRect(const QWidget *widget);

// Stacking and ownership of top-level windows as the X server knows them.
// The window `owned` names `owner` as the window it belongs to
// (WM_TRANSIENT_FOR): a desktop keeps it above its owner.
bool ownedOnServer(const QWidget *owned, const QWidget *owner);
// `upper` lies above `lower` in the server's stacking order.
bool stackedAbove(const QWidget *upper, const QWidget *lower);
// Brings a top-level window to the front from outside the program, as a
// desktop does for the window the user clicks.
void raiseOnServer(const QWidget *window);

// Ink: the pixels of an image unlike its most common colour (its
// background) by more than `threshold`, the sum of the differences of the
// three channels. Counting ink tells text drawn from an empty place without
// knowing the font's exact pixels.
QRgb backgroundOf(const QImage &image);
int inkPixels(const QImage &image, int threshold = 160);
// The horizontal bands of an image that hold ink, top to bottom, as
// [first row, last row]; a band ends at the first row without ink. Lines of
// text (rows of a list) come out one band each.
QList<std::pair<int, int>> inkBands(const QImage &image, int threshold = 160);
// The number of pixels that are ink in one image and not in the other, each
// against its own background (every pixel when the sizes differ).
int differingInk(const QImage &a, const QImage &b, int threshold = 160);
// What a label made like `model` (font, colours, alignment, wrapping,
// margins, size) shows for `text` inside its frame, drawn off screen over
// `background` (the colour the screen shows behind the text; the label's own
// when not given): the expected pixels of `model`'s contentsRect() once it
// shows `text`.
QImage labelAsDrawn(const QLabel &model, const QString &text, const QColor &background = QColor());
// The pixels of ink that differ between what the screen shows where `label`
// stands (inside its frame) and the label drawn showing `text`, placed to
// match best within two pixels: 0 when the screen shows just that text, more
// the more it shows something else (an old text, nothing).
int inkOffText(const QLabel &label, const QString &text);

// The share (0 to 1) of a progress bar's length that `now` shows filled: the
// pixels of the bar's middle row that differ from `empty`, the same bar
// grabbed while it showed no progress.
double filledShare(const QImage &empty, const QImage &now);

// The centre of a widget's rectangle, or of a rectangle inside it, on screen.
QPoint screenCentre(const QWidget *widget);
QPoint screenPoint(const QWidget *widget, const QPoint &inWidget);

// Input through the X server. Each call moves the real pointer or presses real
// keys, then lets the screen settle.
class ScreenInput {
public:
    ScreenInput();
    ~ScreenInput();
    ScreenInput(const ScreenInput &) = delete;
    ScreenInput &operator=(const ScreenInput &) = delete;

    bool connected() const { return display_ != nullptr; }

    void moveTo(QPoint screen);
    void click(QPoint screen, int button = 1);
    void doubleClick(QPoint screen, int button = 1);
    // Presses at `from`, moves in steps to `to`, and releases there.
    void drag(QPoint from, QPoint to, int steps = 8);
    // Turns the wheel at `screen`: positive notches scroll down.
    void wheel(QPoint screen, int notches);
    // Presses and releases keys named as X keysyms ("Page_Down", "End", "Return",
    // "a"); "ctrl+Home" holds the modifiers named before the key.
    void key(const QString &keys);
    // Types a text character by character.
    void type(const QString &text);
    // Opens the menu bar's menu named `menu` (its object name) with a click
    // and clicks its item named `item`; false when either is not there.
    bool chooseMenuItem(QMenuBar *bar, const QString &menu, const QString &item);

private:
    void button(int button, bool press);
    void keyByName(const QString &name, bool press);
    void flush();
    void *display_ = nullptr;
};

} // namespace testing_support
