#pragma once
// The message box the real dialogs show: the prompt beside the box's icon,
// its buttons below. It is as wide as its whole title as a window manager's
// title bar draws it, and never taller than the screen: a long prompt (a list
// of files) scrolls inside the box, so that its buttons stay within reach.
#include <QDialog>
#include <QDialogButtonBox>
#include <QMargins>

class QLabel;
class QScrollArea;
class QScreen;

namespace platform {

class MessageWindow : public QDialog {
    Q_OBJECT
public:
    enum class Icon { None, Critical, Question, Warning, Information };

    MessageWindow(const QString &title, const QString &text, Icon icon, QDialogButtonBox::StandardButtons buttons,
                  QDialogButtonBox::StandardButton defaultButton, QWidget *owner = nullptr);

    // The button pressed; NoButton when the box was closed without one.
    QDialogButtonBox::StandardButton clicked() const { return clicked_; }
    QPushButton *button(QDialogButtonBox::StandardButton which) const;
    QScrollArea *textArea() const { return area_; }

    // The width a title needs in a title bar: the text in the title font,
    // bold as title bars draw it, and room for the bar's icon and buttons.
    static int TitleWidth(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Sizes the box for its text, its title and the screen it opens on.
    void fitTo(const QScreen &screen);

    QLabel *icon_ = nullptr;
    QLabel *text_ = nullptr;
    QScrollArea *area_ = nullptr;
    QDialogButtonBox *buttons_ = nullptr;
    QDialogButtonBox::StandardButton clicked_ = QDialogButtonBox::NoButton;
};

// What the window manager adds around a dialog: its owner's own frame when
// it has one, else a title bar and thin borders.
QMargins DialogDecorations(const QWidget &dialog);

// The width a dialog needs for its whole title (MessageWindow::TitleWidth),
// no wider than the screen it opens on leaves beside its frame.
int TitleFittingWidth(const QWidget &dialog, const QScreen &screen);

// The screen a dialog opens on: its owner's, else its own.
const QScreen *DialogScreen(const QWidget &dialog);

} // namespace platform
