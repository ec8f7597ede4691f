/*
 * Builds the settings dialog, fills it from the stored settings and turns its buttons into saves
 * or signals. Index 0 is the source and 1 the target throughout, in the arrays as in BrowseStart.
 * An edit enables Save Settings and a successful save disables it again. Move passes on the boxes'
 * current contents without saving them, and the receiver of the signals decides what happens next.
 */
#include "shuttlebox/frmsettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "shuttlebox/shuttlebox_settings.h"

frmSettings::frmSettings(const QIcon &icon, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setWindowIcon(icon);

    auto *layout = new QVBoxLayout(this);
    const std::array<QString, 2> captions{QStringLiteral("Source Path"), QStringLiteral("Target Path")};
    std::array<QGroupBox *, 2> frames{};
    for (int i = 0; i < 2; ++i) {
        frames[i] = new QGroupBox(captions[i], this);
        txtPath[i] = new QLineEdit(frames[i]);
        txtPath[i]->setObjectName(QStringLiteral("txtPath%1").arg(i));
        txtPath[i]->setMinimumWidth(320);
        cmdBrowse[i] = new QPushButton(QStringLiteral("..."), frames[i]);
        cmdBrowse[i]->setObjectName(QStringLiteral("cmdBrowse%1").arg(i));
        cmdBrowse[i]->setFixedWidth(cmdBrowse[i]->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
        auto *row = new QHBoxLayout(frames[i]);
        row->addWidget(txtPath[i], 1);
        row->addWidget(cmdBrowse[i]);
        layout->addWidget(frames[i]);
    }
    frmSource = frames[0];
    frmTarget = frames[1];
    chkList = new QCheckBox(QStringLiteral("&Regenerate MP3's List"), this);
    layout->addWidget(chkList);
    cmdSave = new QPushButton(QStringLiteral("&Save Settings"), this);
    cmdMove = new QPushButton(QStringLiteral("&Move"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdMove);
    layout->addLayout(buttons);

    const shuttle::SettingsBoxes boxes = shuttle::ReadSettingsBoxes();
    txtPath[0]->setText(boxes.source);
    txtPath[1]->setText(boxes.target);
    chkList->setChecked(boxes.reList);
    // Nothing is edited yet.
    cmdSave->setEnabled(false);

    // Connected only after the boxes are filled, so loading the stored values does not count as an
    // edit.
    for (int i = 0; i < 2; ++i) {
        connect(txtPath[i], &QLineEdit::textChanged, cmdSave, [this] { cmdSave->setEnabled(true); });
        connect(cmdBrowse[i], &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
    }
    // clicked comes from the user's action alone, whereas textChanged above also fires when the
    // folder picker sets the text.
    connect(chkList, &QCheckBox::clicked, cmdSave, [this] { cmdSave->setEnabled(true); });
    connect(cmdSave, &QPushButton::clicked, this, &frmSettings::cmdSave_Click);
    connect(cmdMove, &QPushButton::clicked, this, &frmSettings::cmdMove_Click);
    cmdMove->setDefault(true);
}

void frmSettings::cmdBrowse_Click(int index)
{
    // The suite's folder picker, opened on the folder as it was saved.
    const QString folder = platform::dialogs().chooseFolder(QString(), shuttle::BrowseStart(index));
    // An empty result leaves the box as it was; a different folder enables Save Settings through
    // textChanged.
    if (!folder.isEmpty())
        txtPath[index]->setText(folder);
}

void frmSettings::cmdSave_Click()
{
    if (!shuttle::SaveSettings(txtPath[0]->text(), txtPath[1]->text(), chkList->isChecked())) {
        platform::MsgBox(QStringLiteral("The settings could not be saved."), platform::vbOKOnly | platform::vbExclamation);
        // Save Settings stays enabled here, so the user can try again.
        return;
    }
    cmdSave->setEnabled(false);
}

void frmSettings::cmdMove_Click()
{
    // Hidden before the signal, not after: the connected handler runs within the emit and may show
    // the dialog again when the folders are refused, which a later hide() would undo.
    hide();
    Q_EMIT moveRequested(txtPath[0]->text(), txtPath[1]->text(), chkList->isChecked());
}

// Reached by closing the window, not by the hide() in cmdMove_Click, so starting a move does not
// emit closedByUser.
void frmSettings::closeEvent(QCloseEvent *event)
{
    event->accept();
    Q_EMIT closedByUser();
}
