/*
 * Shows a listing run's progress and starts the run. Form_Load prepares the database object, shows
 * the window and passes both to ListingRun, whose result it returns. The progress methods keep the
 * bar within its range, and closing the window sets a stop flag.
 */
#include "listwright/frm_list.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "listwright/ini_connection.h"
#include "listwright/listing_run.h"
#include "platform/eventloop.h"
#include "shell/paths.h"
#include "shell/ui/icons.h"

namespace {
const QString kCaption = QStringLiteral("Listing");
} // namespace

QString LogoFile()
{
    return AppFolder() + QStringLiteral("/ListwrightLogo.png");
}

QIcon ListwrightIcon()
{
    return ProgramPicture(QColor(0x2B, 0x5B, 0xC8), QColor(0x12, 0x22, 0x5A), QChar(0x2630));
}

frmList::frmList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmList"));
    setWindowTitle(kCaption);
    // The format dialog and the messages show it too.
    setWindowIcon(ListwrightIcon());
    logo_.load(LogoFile());
    pctGIF = new QLabel(this);
    pctGIF->setObjectName(QStringLiteral("pctGIF"));
    if (!logo_.isNull())
        pctGIF->setPixmap(QPixmap::fromImage(logo_));
    // The size is fixed even if the picture failed to load, so the layout stays the same.
    pctGIF->setFixedSize(216, 42);
    lblProgress = new QLabel(QStringLiteral("Listing..."), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setTextFormat(Qt::PlainText);
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    // A range of 0 to 0 would make Qt show a busy indicator instead of an empty bar.
    PB->setRange(0, 1);
    PB->setValue(0);
    PB->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pctGIF, 0, Qt::AlignHCenter);
    layout->addWidget(lblProgress);
    layout->addWidget(PB);
    setMinimumWidth(360);
}

frmList::~frmList() = default;

// The leading "::" picks the free function; without it the method would call itself. The
// connection text is set afterwards because that function begins with a Reset.
void frmList::SetADOFields(ADOclass &ADO)
{
    ::SetADOFields(ADO);
    ADO.setConnectionTextProvider(IniConnectionText(ListwrightIniFile()));
}

int frmList::Form_Load(const QString &commandLine)
{
    SetADOFields(ADO);
    show();
    // Gives the window a chance to paint before the run begins.
    platform::yieldEvents();
    return ListingRun(ADO, *this, this).Run(commandLine);
}

// A step past the maximum leaves the bar full. Events are let in at the end, so the window may be
// closed during this call.
void frmList::SetProgress(const QString &text, bool step)
{
    lblProgress->setText(text);
    if (step)
        PB->setValue(std::min(PB->value() + 1, PB->maximum()));
    platform::yieldEvents();
}

void frmList::setProgressMaximum(int maximum)
{
    // A run with nothing to list passes 0 and gets a range of 0 to 1, again to avoid the busy
    // indicator.
    PB->setRange(0, std::max(1, maximum));
}

void frmList::setProgressValue(int value)
{
    // With a maximum of 10, 12 becomes 10 and -1 becomes 0.
    PB->setValue(std::clamp(value, 0, PB->maximum()));
}

int frmList::progressValue() const
{
    return PB->value();
}

int frmList::progressMaximum() const
{
    return PB->maximum();
}

void frmList::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

// The image is null if the logo file could not be loaded.
QImage frmList::logo() const
{
    return logo_;
}

void frmList::closeEvent(QCloseEvent *event)
{
    // Only the flag is set here; nothing in this handler interrupts work in progress.
    stopped_ = true;
    event->accept();
}
