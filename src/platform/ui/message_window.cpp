#include "platform/ui/message_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

#include "platform/ui/fixed_dialog.h"

namespace platform {
namespace {

// The font of title bars, bold as window managers draw it.
QFont titleFont()
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return font;
}

// Prose wraps at half the screen, at most this wide; a word longer than that
// (a path) widens the text up to the hard limit, and scrolls beyond it.
constexpr int kSoftTextWidth = 500;
constexpr int kHardTextWidth = 1000;

} // namespace

MessageWindow::MessageWindow(const QString &title, const QString &text, Icon icon,
                             QDialogButtonBox::StandardButtons buttons, QDialogButtonBox::StandardButton defaultButton,
                             QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("MessageWindow"));
    MakeFixedDialog(*this);
    setWindowTitle(title);

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("icon"));
    QStyle::StandardPixmap picture = QStyle::SP_CustomBase;
    switch (icon) {
    case Icon::Critical: picture = QStyle::SP_MessageBoxCritical; break;
    case Icon::Question: picture = QStyle::SP_MessageBoxQuestion; break;
    case Icon::Warning: picture = QStyle::SP_MessageBoxWarning; break;
    case Icon::Information: picture = QStyle::SP_MessageBoxInformation; break;
    case Icon::None: break;
    }
    if (picture != QStyle::SP_CustomBase) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon_->setPixmap(style()->standardIcon(picture, nullptr, this).pixmap(size, size));
    } else {
        icon_->hide();
    }

    text_ = new QLabel(text);
    text_->setObjectName(QStringLiteral("text"));
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextInteractionFlags(
        Qt::TextInteractionFlags(style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("textArea"));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setWidgetResizable(true);
    area_->setWidget(text_);

    buttons_ = new QDialogButtonBox(buttons, Qt::Horizontal, this);
    buttons_->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    connect(buttons_, &QDialogButtonBox::clicked, this, [this](QAbstractButton *pressed) {
        clicked_ = buttons_->standardButton(pressed);
        accept();
    });
    if (QPushButton *chosen = button(defaultButton)) {
        chosen->setDefault(true);
        chosen->setFocus();
    }

    auto *grid = new QGridLayout(this);
    // A grid keeps the spacing after a column whose only widget is hidden:
    // without a picture the text takes the whole row, or it would come out
    // that much narrower than the box was sized for.
    if (icon_->isHidden()) {
        grid->addWidget(area_, 0, 0, 1, 2);
    } else {
        grid->addWidget(icon_, 0, 0, Qt::AlignTop);
        grid->addWidget(area_, 0, 1);
    }
    grid->addWidget(buttons_, 1, 0, 1, 2);
}

QPushButton *MessageWindow::button(QDialogButtonBox::StandardButton which) const
{
    return buttons_->button(which);
}

int MessageWindow::TitleWidth(const QString &title)
{
    const QFontMetrics fm(titleFont());
    // The bar's icon and buttons are about as wide as the bar is high: room
    // for the icon, minimise, maximise and close (some managers draw them on
    // every dialog), with the bar's own padding around the title.
    const int button = fm.height() + 8;
    return fm.horizontalAdvance(title) + 6 * button;
}

QMargins DialogDecorations(const QWidget &dialog)
{
    if (const QWidget *owner = dialog.parentWidget()) {
        const QWidget *window = owner->window();
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        if (frame.top() > 0)
            return frame;
    }
    return QMargins(4, QFontMetrics(titleFont()).height() + 12, 4, 4);
}

int TitleFittingWidth(const QWidget &dialog, const QScreen &screen)
{
    const QMargins frame = DialogDecorations(dialog);
    return std::min(MessageWindow::TitleWidth(dialog.windowTitle()),
                    screen.availableGeometry().width() - frame.left() - frame.right());
}

const QScreen *DialogScreen(const QWidget &dialog)
{
    const QWidget *owner = dialog.parentWidget();
    return owner ? owner->screen() : dialog.screen();
}

void MessageWindow::fitTo(const QScreen &screen)
{
    const QRect available = screen.availableGeometry();
    const QMargins frame = DialogDecorations(*this);
    const int maxWidth = available.width() - frame.left() - frame.right();
    const int maxHeight = available.height() - frame.top() - frame.bottom();

    auto *grid = static_cast<QGridLayout *>(layout());
    const QMargins margins = grid->contentsMargins();
    const int iconWidth = icon_->isHidden() ? 0 : icon_->sizeHint().width() + std::max(0, grid->horizontalSpacing());
    const int iconHeight = icon_->isHidden() ? 0 : icon_->sizeHint().height();
    const int chrome = margins.left() + iconWidth + margins.right();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_);

    text_->setWordWrap(false);
    const QSize natural = text_->sizeHint();
    int textWidth = natural.width();
    int longestWord = 0;
    const int soft = std::min(available.width() / 2, kSoftTextWidth);
    if (textWidth > soft) {
        text_->setWordWrap(true);
        const QFontMetrics fm(text_->font());
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString &word : text_->text().split(blanks, Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, fm.horizontalAdvance(word));
        const int hard = std::max(soft, std::min(maxWidth - chrome, kHardTextWidth));
        textWidth = std::clamp(longestWord, soft, hard);
        // A word wider still scrolls sideways rather than being cut.
        text_->setMinimumWidth(longestWord);
    }

    int width = chrome + textWidth;
    width = std::max({width, margins.left() + buttons_->sizeHint().width() + margins.right(),
                      TitleFittingWidth(*this, screen)});
    width = std::min(width, maxWidth);
    const int areaWidth = width - chrome;
    const int narrowest = text_->wordWrap() ? longestWord : natural.width();
    int textHeight = text_->wordWrap() ? text_->heightForWidth(std::max(areaWidth, narrowest)) : natural.height();
    if (narrowest > areaWidth)
        textHeight += scrollBar; // the sideways bar under the text
    const int buttonsHeight = buttons_->sizeHint().height() + std::max(0, grid->verticalSpacing());
    int height = margins.top() + std::max(textHeight, iconHeight) + buttonsHeight + margins.bottom();
    if (height > maxHeight) {
        // The text scrolls; the bar beside it takes no width from its lines.
        height = maxHeight;
        width = std::min(width + scrollBar, maxWidth);
    }
    setFixedSize(width, height);
}

void MessageWindow::showEvent(QShowEvent *event)
{
    // Sized before the dialog centres itself on its owner, on the screen it opens on.
    if (!event->spontaneous()) {
        if (const QScreen *screen = DialogScreen(*this))
            fitTo(*screen);
    }
    QDialog::showEvent(event);
}

} // namespace platform
