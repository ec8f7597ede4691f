/*
 * Builds the support window in code and turns clicks on its links into actions. The constructor
 * creates and wires the controls first and fills in the wording second, because Translate writes
 * to labels that buildControls makes. The mail link is handled here, while clicks for the
 * tutorials and forums are passed on as signals for the owner to act on. The forums banner is
 * painted at run time from nothing but a size, so it needs no image file.
 */
#include "shell/ui/frmTechSupport.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/twips.h"
#include "shell/maker.h"
#include "shell/translation.h"
#include "shell/web_links.h"
#include "shell/ui/link_label.h"

// The bubbles and the text are measured in fractions of the height, so a wider banner only gains
// room on the right. At 220 by 36 the first bubble starts at 7.2 and is 28.8 wide, the second ends
// at 48.6, and the text starts at 57.
QPixmap ForumsBanner(const QSize &size)
{
    QPixmap banner(size);
    QPainter p(&banner);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, size.width(), 0);
    fill.setColorAt(0, QColor(0x1A, 0x3F, 0x8F));
    fill.setColorAt(1, QColor(0x5B, 0x7F, 0xC8));
    // A new QPixmap holds undefined pixels, so the gradient has to cover all of it before anything
    // else is drawn.
    p.fillRect(banner.rect(), fill);
    // Two speech bubbles: people talking.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    const int h = size.height();
    p.drawRoundedRect(QRectF(h * 0.2, h * 0.18, h * 0.8, h * 0.45), h * 0.1, h * 0.1);
    // The lower alpha makes the second bubble dimmer than the first, which keeps the two apart
    // where they overlap.
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(QRectF(h * 0.55, h * 0.42, h * 0.8, h * 0.4), h * 0.1, h * 0.1);
    p.setPen(Qt::white);
    QFont f = QApplication::font();
    f.setBold(true);
    // Integer arithmetic: a height of 36 gives 14 pixels, and heights below 25 are held at the
    // minimum of 10.
    f.setPixelSize(qMax(10, h * 2 / 5));
    p.setFont(f);
    p.drawText(QRect(int(h * 1.6), 0, size.width() - int(h * 1.6), h), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Tunekit Forums"));
    return banner;
}

frmTechSupport::frmTechSupport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTechSupport"));
    buildControls();
    Translate();
}

frmTechSupport::~frmTechSupport() = default;

void frmTechSupport::buildControls()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The style's question mark stands in when the icon theme has no "help-browser".
    const QIcon help = QIcon::fromTheme(QStringLiteral("help-browser"),
                                        QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    setWindowIcon(help);
    Picture1 = new QLabel(this);
    Picture1->setPixmap(help.pixmap(32, 32));
    lblTechSupport = new QLabel(this);
    QFont title = lblTechSupport->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.5);
    lblTechSupport->setFont(title);
    auto *heading = new QHBoxLayout;
    heading->addWidget(Picture1);
    heading->addWidget(lblTechSupport, 1);

    frmContactInfo = new QGroupBox(this);
    lblContactAuthor = new QLabel(frmContactInfo);
    lblByEmail = new QLabel(frmContactInfo);
    // The label's text is the address itself and lblEmail_Click reads it back, so Translate must
    // not write to it.
    lblEmail = new LinkLabel(maker::kSupportAddress, frmContactInfo);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    QFont small = lblEmail->font();
    small.setBold(true);
    lblEmail->setFont(small);
    lblICQ = new QLabel(frmContactInfo);
    Label5 = new QLabel(maker::kInstantMessenger, frmContactInfo);
    Label5->setTextFormat(Qt::PlainText);
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    QPalette red = Label5->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    Label5->setPalette(red);
    auto *contactLayout = new QGridLayout(frmContactInfo);
    contactLayout->addWidget(lblContactAuthor, 0, 0, 1, 2);
    contactLayout->addWidget(lblByEmail, 1, 0);
    contactLayout->addWidget(lblEmail, 1, 1);
    contactLayout->addWidget(lblICQ, 2, 0);
    contactLayout->addWidget(Label5, 2, 1);
    contactLayout->setColumnStretch(1, 1);

    frmTutorials = new QGroupBox(this);
    lblVisitTutorials = new LinkLabel(QString(), frmTutorials);
    lblVisitTutorials->setObjectName(QStringLiteral("lblVisitTutorials"));
    lblVisitTutorials->setAlignment(Qt::AlignCenter);
    auto *tutorials = new QVBoxLayout(frmTutorials);
    tutorials->addWidget(lblVisitTutorials);

    frmForums = new QGroupBox(this);
    Picture2 = new LinkLabel(QString(), frmForums);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    // Translate leaves Picture2 alone, so the picture set here stays for the life of the window.
    Picture2->setPixmap(ForumsBanner(QSize(220, 36)));
    Picture2->setAlignment(Qt::AlignCenter);
    lblVisitForums = new LinkLabel(QString(), frmForums);
    lblVisitForums->setObjectName(QStringLiteral("lblVisitForums"));
    lblVisitForums->setAlignment(Qt::AlignCenter);
    lblVisitForums->setWordWrap(true);
    auto *forums = new QVBoxLayout(frmForums);
    forums->addWidget(Picture2);
    forums->addWidget(lblVisitForums);

    cmdOk = new QPushButton(this);
    cmdOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);

    auto *top = new QVBoxLayout(this);
    top->addLayout(heading);
    top->addWidget(frmContactInfo);
    top->addWidget(frmTutorials);
    top->addWidget(frmForums);
    top->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(lblEmail, &LinkLabel::clicked, this, &frmTechSupport::lblEmail_Click);
    // These links are connected signal to signal: a click is re-emitted as the window's own
    // request, and nothing opens unless the owner has connected to it. The banner and the text
    // below it raise the same request.
    connect(lblVisitTutorials, &LinkLabel::clicked, this, &frmTechSupport::TutorialsRequested);
    connect(lblVisitForums, &LinkLabel::clicked, this, &frmTechSupport::ForumsRequested);
    connect(Picture2, &LinkLabel::clicked, this, &frmTechSupport::ForumsRequested);
    // A twip is 1/1440 inch, so at 96 dots per inch this is 398 by 236 pixels. It is only the
    // opening size; the layout follows later resizing.
    resize(platform::pixelsFromTwips(5970), platform::pixelsFromTwips(3540));
}

// Can be called again at any time after buildControls, since it only replaces texts.
void frmTechSupport::Translate()
{
    const auto text = [](const char *key, const char *english) {
        return GetTranslation(QStringLiteral("TechSupport"), QString::fromLatin1(key), QString::fromLatin1(english));
    };
    const QString caption = text("TechnicalSupport", "Technical Support");
    setWindowTitle(caption);
    lblTechSupport->setText(caption);
    frmContactInfo->setTitle(text("ContactInfo", "Contact Info"));
    frmTutorials->setTitle(text("OnlineTutorials", "Online Tutorials"));
    frmForums->setTitle(text("OnlineForums", "Online Forums"));
    lblVisitTutorials->setText(text("VisitTheOnlineTutorials", "Visit the online tutorials"));
    lblVisitForums->setText(text("VisitTheOnlineForumsToPostYourQuestions",
                                 "Visit the online forums to post your questions."));
    lblContactAuthor->setText(text("YouCanContactTheAuthorOfThisProgram", "You can contact the author of this program"));
    lblByEmail->setText(text("EitherByEmailAt", "either by email at:"));
    lblICQ->setText(text("OrByICQ", "or by ICQ:"));
    cmdOk->setText(text("OkButton", "&Ok"));
}

void frmTechSupport::lblEmail_Click()
{
    OpenMailTo(lblEmail->text());
}
