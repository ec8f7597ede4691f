/*
 * Asks which formats a run writes, saves the answer and turns it into a short output code. The
 * choice travels as a bit mask from the check boxes, or from the saved flags when no dialog is
 * wanted, to FormatCode. Done saves the flags and sets the mask; closing the dialog sets it to 0,
 * which becomes "End".
 */
#include "listwright/frm_formats.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "listwright/briefcase.h"
#include "listwright/listwright_settings.h"
#include "platform/dialogs.h"
#include "shell/app_settings.h"

using namespace listwright;

namespace {

bool setting(QLatin1String key)
{
    // A flag that was never saved counts as off.
    return GetFlag(kProgram, kPreferences, key, false);
}

} // namespace

frmFormats::frmFormats(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFormats"));
    setWindowTitle(QStringLiteral("Target Formats"));
    if (parent)
        setWindowIcon(parent->window()->windowIcon());
    Frame1 = new QGroupBox(QStringLiteral("Formats"), this);
    auto *boxes = new QVBoxLayout(Frame1);
    // The order must match the indexes of Chk used below: 0 text, 1 document, 2 workbook. The same
    // constants also serve as the settings keys.
    const QLatin1String captions[] = {kTextFile, kMSWord, kMSExcel};
    for (size_t i = 0; i < Chk.size(); ++i) {
        Chk[i] = new QCheckBox(captions[i], Frame1);
        Chk[i]->setObjectName(QStringLiteral("Chk%1").arg(i));
        boxes->addWidget(Chk[i]);
    }
    Chk[0]->setEnabled(false); // the text list is always written
    chkSavePocket = new QCheckBox(QStringLiteral("Save generated files on Pocket PC's syncronization folder"), this);
    chkSavePocket->setObjectName(QStringLiteral("chkSavePocket"));
    QString tip = QStringLiteral("If checked, the files that are generated will be saved on the sync folder. "
                                 "This way, those files would be saved on your Pocket device.");
    // The hint is added only while no folder is found, and this is checked once, when the dialog
    // is built.
    if (BriefcaseFolder().isEmpty())
        tip += QStringLiteral("\n\n") + BriefcaseSettingHint();
    chkSavePocket->setToolTip(tip);
    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    cmdDone->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(chkSavePocket);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDone);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdDone, &QPushButton::clicked, this, &frmFormats::cmdDone_Click);
    // Must come last, as it sets boxes that have to exist by then.
    Form_Load();
}

void frmFormats::Form_Load()
{
    Chk[0]->setChecked(true);
    Chk[1]->setChecked(setting(kMSWord));
    Chk[2]->setChecked(setting(kMSExcel));
    chkSavePocket->setChecked(setting(kSavePocket));
}

void frmFormats::cmdDone_Click()
{
    // Starts from the text bit, so a confirmed dialog never yields 0, the value kept for a closed
    // one.
    mask_ = MaskText;
    if (Chk[1]->isChecked())
        mask_ |= MaskWord;
    if (Chk[2]->isChecked())
        mask_ |= MaskExcel;
    SaveFlag(kProgram, kPreferences, kTextFile, true);
    SaveFlag(kProgram, kPreferences, kMSWord, Chk[1]->isChecked());
    SaveFlag(kProgram, kPreferences, kMSExcel, Chk[2]->isChecked());
    SaveFlag(kProgram, kPreferences, kSavePocket, chkSavePocket->isChecked());
    accept();
}

// Saves nothing, so the earlier choice remains for the next run.
void frmFormats::reject()
{
    mask_ = 0;
    QDialog::reject();
}

// Text and workbook give 1 + 4 = 5 and so "/e". Text alone, 1, falls to the default and gives an
// empty code, which is different from "End".
QString FormatCode(quint8 mask)
{
    switch (mask) {
    case frmFormats::MaskText | frmFormats::MaskWord | frmFormats::MaskExcel: return QStringLiteral("/a");
    case frmFormats::MaskText | frmFormats::MaskExcel: return QStringLiteral("/e");
    case frmFormats::MaskText | frmFormats::MaskWord: return QStringLiteral("/w");
    case 0: return QStringLiteral("End");
    default: return {};
    }
}

QString SelectFormat(bool Auto, QWidget *parent)
{
    // The saved text flag is not read, since text is part of the mask anyway; this path therefore
    // never returns "End".
    if (Auto) {
        quint8 mask = frmFormats::MaskText;
        if (setting(kMSWord))
            mask |= frmFormats::MaskWord;
        if (setting(kMSExcel))
            mask |= frmFormats::MaskExcel;
        return FormatCode(mask);
    }
    frmFormats dialog(parent);
    platform::dialogs().showModal(dialog);
    return FormatCode(dialog.mask());
}
