/*
 * Shows one randomly drawn tip at a time from a text file read when the window is built.
 * Construction ends in Form_Load, which sets the start-up box, loads the tips and translates the
 * captions, so the controls must exist by then. Each draw sets a 1-based position in the tip list,
 * and the display step turns that position into text. The start-up box writes its setting as soon
 * as it is clicked, however the window is closed later.
 */
#include "shell/ui/frmTip.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/files.h"
#include "platform/textcodec.h"
#include "platform/twips.h"
#include "platform/ui/fixed_dialog.h"
#include "shell/app_settings.h"
#include "shell/paths.h"
#include "shell/translation.h"

namespace {

// At most 4,194,304 bytes of a tips file are read; whatever follows is ignored.
constexpr qint64 kMaxTipsBytes = 4 * 1024 * 1024;

} // namespace

QStringList ParseTips(const QByteArray &bytes)
{
    return platform::splitLines(platform::decodeTextFile(bytes));
}

// The seed is drawn from the system generator, so each window gets its own sequence of tips.
frmTip::frmTip(QWidget *parent) : frmTip(QRandomGenerator(quint32(QRandomGenerator::system()->generate())), parent)
{
}

// The generator is taken by value: equal seeds give equal draws, and the caller's own generator
// does not advance.
frmTip::frmTip(QRandomGenerator random, QWidget *parent) : QDialog(parent), random_(random)
{
    setObjectName(QStringLiteral("frmTip"));
    platform::MakeFixedDialog(*this);
    setWindowTitle(QStringLiteral("Tip of the Day"));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("picPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    // The text colour is fixed along with the background, since a dark theme's light text would
    // vanish on white.
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    lblDidYouKnow = new QLabel(QStringLiteral("Did you know..."), panel);
    QFont heading = lblDidYouKnow->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    lblDidYouKnow->setFont(heading);
    lblTipText = new QLabel(panel);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setTextFormat(Qt::PlainText);
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *inside = new QVBoxLayout(panel);
    inside->addWidget(lblDidYouKnow);
    inside->addWidget(lblTipText, 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdNextTip = new QPushButton(QStringLiteral("&Next Tip"), this);
    cmdOK->setDefault(true);
    // Without this the button would become the default while it has the focus, and Enter would
    // draw a tip instead of closing the window.
    cmdNextTip->setAutoDefault(false);
    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Show Tips at Startup"), this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdNextTip);
    buttons->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addWidget(panel, 1);
    row->addLayout(buttons);
    auto *top = new QVBoxLayout(this);
    top->addLayout(row, 1);
    top->addWidget(chkLoadTipsAtStartup);
    setFixedSize(platform::pixelsFromTwips(5415), platform::pixelsFromTwips(3285));

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::cmdNextTip_Click);
    // Uses clicked, not toggled: the setChecked call in Form_Load then does not write the setting
    // back.
    connect(chkLoadTipsAtStartup, &QCheckBox::clicked, this, &frmTip::chkLoadTipsAtStartup_Click);
    Form_Load();
}

frmTip::~frmTip() = default;

void frmTip::Form_Load()
{
    chkLoadTipsAtStartup->setChecked(ShowTipsAtStartupSetting());
    if (!LoadTips(AppFolder() + QStringLiteral("/TIPOFDAY.TXT")))
        lblTipText->setText(QStringLiteral("... that you can download the tips file from the web site?"));
    Translate();
}

bool frmTip::LoadTips(const QString &sFile)
{
    QFile f(sFile);
    if (sFile.isEmpty() || !platform::openRegularFile(f))
        return false;
    // Tips are appended, so loading a second file widens the choice and loading the same one twice
    // doubles its entries.
    tips_ += ParseTips(f.read(kMaxTipsBytes));
    ShowRandomTip();
    return true;
}

void frmTip::ShowRandomTip()
{
    if (tips_.isEmpty())
        return;
    // bounded(n) yields 0 to n - 1, so with 10 tips the result runs from 1 to 10. The same tip may
    // come up twice in a row.
    currentTip_ = int(random_.bounded(quint32(tips_.size()))) + 1;
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    // Before the first draw the position is 0, and the label is then left as it is.
    if (tips_.isEmpty() || currentTip_ < 1 || currentTip_ > tips_.size())
        return;
    lblTipText->setText(tips_[currentTip_ - 1]);
}

void frmTip::cmdNextTip_Click()
{
    ShowRandomTip();
}

void frmTip::chkLoadTipsAtStartup_Click()
{
    SaveFlag(prefs::kProgram, prefs::kPreferences, prefs::kShowTipsAtStartup, chkLoadTipsAtStartup->isChecked());
}

void frmTip::Translate()
{
    const auto text = [](const char *key, const char *english) {
        return GetTranslation(QStringLiteral("TipsOfTheDay"), QString::fromLatin1(key), QString::fromLatin1(english));
    };
    chkLoadTipsAtStartup->setText(text("LoadTipsAtStartup", "&Show Tips at Startup"));
    cmdOK->setText(text("OkButton", "OK"));
    cmdNextTip->setText(text("NextTip", "&Next Tip"));
    lblDidYouKnow->setText(text("DidYouKnow", "Did you know..."));
    setWindowTitle(text("TipOfTheDay", "Tip of the Day"));
}
