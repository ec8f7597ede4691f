/*
 * One frameless window serves as both the start-up splash and the about box. The constructor
 * builds the controls for both uses, and setMode later picks the window height and which of two
 * captions shows, so the window can change use without being rebuilt. While the program loads,
 * SetProgress writes a line and lets pending events run. StartCloseTimer then leads through the
 * timer to closeEvent, which calls finishStartup and so the program's afterSplash step. The about
 * box takes the same way out but skips that step. Translate and setMode write to the controls, so
 * build has to come before them.
 */
#include "shell/ui/frmsplash.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMetaMethod>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "platform/shell.h"
#include "platform/twips.h"
#include "shell/maker.h"
#include "shell/translation.h"
#include "shell/version.h"
#include "shell/web_links.h"

namespace {

// Design size and the heights of the two modes, in twips.
constexpr int kWidth = 7485;
// Controls placed at 5000 twips or lower lie beneath the splash's bottom edge at 4980, so the
// splash hides them simply by being shorter. A control moved above that edge would show on the
// splash too.
constexpr int kSplashHeight = 4980;
// High enough for the lowest button, which ends at 5520 + 375 = 5895.
constexpr int kAboutHeight = 6015;

QRect twips(int left, int top, int width, int height)
{
    return platform::pixelsFromTwips(left, top, width, height);
}

// A label that answers a click, for the mail address.
class LinkLabel : public QLabel {
public:
    using QLabel::QLabel;
    // May stay empty; calling an empty std::function throws, hence the test before the call.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The label's own handling comes first, and the handler is run last.
        QLabel::mouseReleaseEvent(event);
        if (onClick)
            onClick();
    }
};

// The parent owns the label, so nothing here has to delete it.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &at,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // Without this QLabel would guess the format, and a text from a language file that looks like
    // HTML would be rendered instead of shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align);
    l->setGeometry(at);
    return l;
}

void setColor(QLabel *l, const QColor &color)
{
    // Works on a copy of the label's palette, so the other colour roles keep their values;
    // WindowText is the role QLabel draws plain text with.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
}

void setBold(QWidget *w, bool underline = false)
{
    QFont f = w->font();
    f.setBold(true);
    f.setUnderline(underline);
    w->setFont(f);
}

// A text wider than its label (a translator's long name) is drawn in a
// smaller type until it fits, rather than cut at both edges; a text that fits
// keeps the type of the label's parent.
void fitText(QLabel *l)
{
    // Copying the label's own font keeps its bold; the size alone is reset from the parent, so a
    // text shrunk for one language does not stay small for the next.
    QFont font = l->font();
    const qreal size = l->parentWidget()->font().pointSizeF();
    // A font set in pixels reports a point size of -1, which gives nothing to shrink from, so the
    // label is left as it is.
    if (size <= 0)
        return;
    font.setPointSizeF(size);
    const int room = l->contentsRect().width();
    // Goes down in half points and stops at 6 even if the text is still too wide. From 9 points
    // that is at most six steps: 8.5, 8, 7.5, 7, 6.5, 6.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(l->text()) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    l->setFont(font);
}

// Design captions: the built-in texts of the translation.
const QString kProgrammedBy = QStringLiteral("Programmed By:");
const QString kEmail = QStringLiteral("E-mail:");
const QString kICQ = QStringLiteral("ICQ:");
const QString kHistory = QStringLiteral("&History");
const QString kOk = QStringLiteral("&Ok");

} // namespace

frmSplash::frmSplash(SplashSetup setup, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(setup_.programName);
    if (!setup_.icon.isNull())
        setWindowIcon(setup_.icon);
    // Has to be settled before build, which puts the version into the two caption labels once.
    if (setup_.version.isEmpty())
        setup_.version = ProgramVersionText();
    closeIt_.setSingleShot(true);
    closeIt_.setInterval(kCloseDelayMs);
    // Closing through close() sends the timer down the same path as the Ok button, so closeEvent
    // handles both.
    connect(&closeIt_, &QTimer::timeout, this, &QWidget::close);
    build();
    setMode(Mode::Splash);
    Translate();
}

void frmSplash::build()
{
    const QString version = QStringLiteral("Ver.:") + setup_.version;
    // The shadow first, so the coloured caption lies above it.
    labVers_[1] = label(this, QStringLiteral("LabVers1"), version, twips(5315, 1070, 1200, 285),
                        Qt::AlignRight | Qt::AlignVCenter);
    labVers_[0] = label(this, QStringLiteral("LabVers0"), version, twips(5280, 1060, 1200, 285),
                        Qt::AlignRight | Qt::AlignVCenter);
    setBold(labVers_[0]);
    setBold(labVers_[1]);
    setColor(labVers_[0], QColor(0xFF, 0xC0, 0x80));
    setColor(labVers_[1], Qt::black);

    lblProgress_ = label(this, QStringLiteral("lblProgress"), {}, twips(1920, 4680, 5445, 270),
                         Qt::AlignRight | Qt::AlignVCenter);
    setColor(lblProgress_, QColor(0x00, 0x00, 0xFF));
    lblCopyright_ = label(this, QStringLiteral("lblCopyright"), QString(maker::kCopyright),
                          twips(1980, 4700, 5385, 285), Qt::AlignRight | Qt::AlignVCenter);
    setBold(lblCopyright_);

    lblProgrammed_ = label(this, QStringLiteral("lblProgrammed"), kProgrammedBy, twips(120, 5040, 1700, 255));
    lblAuthor_ = label(this, QStringLiteral("Label2"), QString(maker::kAuthor), twips(1800, 5040, 1880, 255),
                       Qt::AlignRight | Qt::AlignVCenter);
    setBold(lblAuthor_);
    lblMail_ = label(this, QStringLiteral("lblMail"), kEmail, twips(120, 5340, 800, 255));
    auto *mail = new LinkLabel(QString(maker::kSupportAddress), this);
    mail->setObjectName(QStringLiteral("lblEmail"));
    mail->setTextFormat(Qt::PlainText);
    mail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mail->setGeometry(twips(840, 5340, 2840, 255));
    mail->setCursor(Qt::PointingHandCursor);
    setBold(mail, true);
    setColor(mail, QColor(0x00, 0x00, 0xFF));
    // The lambda is stored in the label it points to, so the captured pointer cannot outlive its
    // target.
    mail->onClick = [mail] {
        OpenMailTo(mail->text());
    };
    lblEmail_ = mail;
    lblICQ_ = label(this, QStringLiteral("lblICQ"), kICQ, twips(120, 5640, 1300, 255));
    lblICQNumber_ = label(this, QStringLiteral("Label5"), QString(maker::kInstantMessenger),
                          twips(1440, 5640, 2240, 255), Qt::AlignRight | Qt::AlignVCenter);
    setBold(lblICQNumber_);
    setColor(lblICQNumber_, QColor(0xFF, 0x00, 0x00));

    frmTranslation_ = new QGroupBox(QStringLiteral("English"), this);
    frmTranslation_->setObjectName(QStringLiteral("frmTranslation"));
    frmTranslation_->setGeometry(twips(3840, 5000, 2175, 940));
    // Positions of these two labels count from the group box's corner, not the window's, and
    // hiding the box hides them too.
    lblTranslatedBy_ = label(frmTranslation_, QStringLiteral("lblTranslatedBy"), {}, twips(120, 260, 1935, 255));
    lblTranslator_ = label(frmTranslation_, QStringLiteral("lblTranslator"), {}, twips(120, 560, 1935, 255),
                           Qt::AlignCenter);
    setBold(lblTranslator_);

    cmdHistory_ = new QPushButton(kHistory, this);
    cmdHistory_->setObjectName(QStringLiteral("cmdHistory"));
    cmdHistory_->setGeometry(twips(6120, 5040, 1095, 375));
    // Signal to signal: the click is passed on to the program and the window stays open.
    connect(cmdHistory_, &QPushButton::clicked, this, &frmSplash::historyRequested);
    cmdOk_ = new QPushButton(kOk, this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->setGeometry(twips(6120, 5520, 1095, 375));
    connect(cmdOk_, &QPushButton::clicked, this, &QWidget::close);
}

// Runs in the constructor and again at each ShowSplash. The History button's state is taken at
// that moment, so a program should connect historyRequested before it calls ShowSplash.
void frmSplash::setMode(Mode mode)
{
    mode_ = mode;
    const bool about = mode == Mode::About;
    setFixedSize(platform::pixelsFromTwips(kWidth),
                 platform::pixelsFromTwips(about ? kAboutHeight : kSplashHeight));
    lblProgress_->setVisible(!about);
    lblCopyright_->setVisible(about);
    // Only the about box has a default button: Enter on the splash would
    // close it, and show the main window, in the middle of start-up.
    cmdOk_->setDefault(about);
    // The History button needs someone to show the history.
    cmdHistory_->setEnabled(isSignalConnected(QMetaMethod::fromSignal(&frmSplash::historyRequested)));
}

void frmSplash::ShowSplash(Mode mode)
{
    // Comes before the centring, which needs the size of the chosen mode.
    setMode(mode);
    if (QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // The area's own left and top are added for screens that do not start at 0: with left
        // 1920, width 1920 and a window 500 wide, x is 1920 + 710 = 2630.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    show();
    raise();
    if (mode == Mode::About)
        cmdOk_->setFocus();
    else
        QCoreApplication::processEvents();
}

void frmSplash::SetProgress(const QString &text)
{
    lblProgress_->setText(text);
    // The events run below may lead to another SetProgress. That inner call just sets its text, so
    // event processing does not nest.
    if (yielding_ || !isVisible())
        return;
    yielding_ = true;
    // Paints synchronously, so the line is on screen before any other pending event gets its turn.
    lblProgress_->repaint();
    QCoreApplication::processEvents();
    yielding_ = false;
}

QString frmSplash::progressText() const
{
    return lblProgress_->text();
}

void frmSplash::StartCloseTimer()
{
    // Returns at once. A second call while the timer runs starts the delay afresh.
    closeIt_.start();
}

void frmSplash::Translate()
{
    const QString splash = QStringLiteral("Splash");
    const QString info = QStringLiteral("TranslationInfo");
    lblProgrammed_->setText(GetTranslation(splash, QStringLiteral("ProgrammedBy"), kProgrammedBy));
    lblMail_->setText(GetTranslation(splash, QStringLiteral("Email"), kEmail));
    lblICQ_->setText(GetTranslation(splash, QStringLiteral("ICQ"), kICQ));
    cmdHistory_->setText(GetTranslation(splash, QStringLiteral("HistoryButton"), kHistory));
    cmdOk_->setText(GetTranslation(splash, QStringLiteral("OkButton"), kOk));
    const QString translatedBy = GetTranslation(info, QStringLiteral("TranslatedBy"), {});
    // A language file without a TranslatedBy text has no translator to credit, so the whole box
    // disappears.
    frmTranslation_->setVisible(!translatedBy.isEmpty());
    frmTranslation_->setTitle(GetTranslation(info, QStringLiteral("Title"), {}));
    lblTranslatedBy_->setText(translatedBy);
    lblTranslator_->setText(GetTranslation(info, QStringLiteral("Translator"), {}));
    // Fitting measures the label's current text, so it must follow the setText calls.
    fitText(lblTranslatedBy_);
    fitText(lblTranslator_);
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    if (mode_ != Mode::About) {
        // Keys on the splash do nothing: start-up is still under way.
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // A plain QWidget does not press its default button on Enter as QDialog does, so the key
        // is turned into a click here.
        cmdOk_->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmSplash::closeEvent(QCloseEvent *event)
{
    // The window may be closed before the delay has run out; a timer left running would then close
    // it again, perhaps when it is already open as the about box.
    closeIt_.stop();
    event->accept();
    // Any first close in splash mode continues start-up, whether the timer or the user caused it.
    // Closing the about box does not.
    if (mode_ == Mode::Splash && !startupFinished_)
        finishStartup();
}

void frmSplash::finishStartup()
{
    // Set before the call, so that a step which closes this window again does not start a second
    // run.
    startupFinished_ = true;
    if (setup_.afterSplash)
        setup_.afterSplash();
}

QFont SplashTitleFont(QFont base, const QString &name, int width)
{
    // 52 pixels, smaller for a longer name, so the whole name shows.
    base.setBold(true);
    // Tries even sizes downwards and stops at the first that fits. A name 400 pixels wide at 52
    // needs about 338 at 44 and 323 at 42, so a width of 335 gives 42. If none fits, the font
    // stays at 12.
    for (int size = 52; size >= 12; size -= 2) {
        base.setPixelSize(size);
        if (QFontMetrics(base).horizontalAdvance(name) <= width)
            break;
    }
    return base;
}

void frmSplash::paintEvent(QPaintEvent *)
{
    // The picture: a deep gradient with the program's icon and name, and a
    // light strip at its foot for the progress line.
    QPainter p(this);
    const QRect r = rect();
    // The picture keeps the splash's height in both modes, so the about box shows the same picture
    // with its contact lines beneath.
    const int pictureHeight = platform::pixelsFromTwips(kSplashHeight);
    const int strip = 40;
    QLinearGradient g(0, 0, 0, pictureHeight - strip);
    g.setColorAt(0, QColor(0x10, 0x1C, 0x48));
    g.setColorAt(1, QColor(0x2F, 0x5F, 0xB8));
    p.fillRect(QRect(0, 0, r.width(), pictureHeight - strip), g);
    p.fillRect(QRect(0, pictureHeight - strip, r.width(), strip), QColor(0xEE, 0xF2, 0xFA));
    // True for the taller about box; the part below the picture gets the ordinary window colour so
    // the labels there stay readable.
    if (r.height() > pictureHeight)
        p.fillRect(QRect(0, pictureHeight, r.width(), r.height() - pictureHeight), palette().window());
    if (!setup_.icon.isNull())
        setup_.icon.paint(&p, QRect(36, 116, 96, 96));
    // The 164 is the left offset of 152 plus a margin of 12 at the right.
    const QRect titleBox(152, 124, r.width() - 164, 80);
    p.setFont(SplashTitleFont(font(), setup_.programName, titleBox.width()));
    p.setPen(Qt::white);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, setup_.programName);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // Lies on the picture's last pixel row: the bottom edge of the splash, and the divider above
    // the contact lines in the about box.
    p.drawLine(0, pictureHeight - 1, r.width(), pictureHeight - 1);
}
