#pragma once
// The format dialog: which files a run writes besides the text list (a
// document, a workbook) and whether they are also copied to the Pocket PC
// synchronisation folder. The choice is kept in Listwright's settings, so an
// unattended run repeats the last one.
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

class frmFormats : public QDialog {
    Q_OBJECT
public:
    // Format mask bits; 0 means the dialog was closed without a choice.
    enum Mask : quint8 { MaskText = 1, MaskWord = 2, MaskExcel = 4 };

    explicit frmFormats(QWidget *parent = nullptr);

    quint8 mask() const { return mask_; }

    QGroupBox *Frame1 = nullptr;
    std::array<QCheckBox *, 3> Chk{}; // "Text File", "MS Word", "MS Excel"
    QCheckBox *chkSavePocket = nullptr;
    QPushButton *cmdDone = nullptr;

public Q_SLOTS:
    // Esc and the close box: no choice, the run ends.
    void reject() override;

private:
    void Form_Load();
    void cmdDone_Click();

    quint8 mask_ = 0;
};

// The run's output code: "/a" (text, document and workbook), "/e" (text and
// workbook), "/w" (text and document), "End" (the dialog was closed) or empty
// (text only). With `Auto` the code comes from the saved choice and nothing
// is shown; otherwise the dialog asks.
QString SelectFormat(bool Auto = false, QWidget *parent = nullptr);
// The output code of a format mask.
QString FormatCode(quint8 mask);
