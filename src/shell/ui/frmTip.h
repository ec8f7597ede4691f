#pragma once
// "Tip of the Day": a random tip from the tips file of the program folder
// ("TIPOFDAY.TXT", one tip a line), another one on "&Next Tip", and the box
// that decides whether tips are shown at start-up, saved at each click.
#include <QDialog>
#include <QRandomGenerator>
#include <QStringList>

#include "shell/ui/translatable.h"

class QCheckBox;
class QLabel;
class QPushButton;

class frmTip : public QDialog, public Translatable {
    Q_OBJECT
public:
    // The draws come from `random` (seeded from the clock when not given).
    explicit frmTip(QWidget *parent = nullptr);
    explicit frmTip(QRandomGenerator random, QWidget *parent = nullptr);
    ~frmTip() override;

    // Adds every line of the file to the tips and shows a random one; false
    // when the name is empty or no file is there.
    bool LoadTips(const QString &sFile);
    void DisplayCurrentTip();
    void Translate() override;

    const QStringList &Tips() const { return tips_; }
    int CurrentTip() const { return currentTip_; } // 1-based; 0 before the first draw

    QLabel *lblDidYouKnow = nullptr;
    QLabel *lblTipText = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdNextTip = nullptr;
    QCheckBox *chkLoadTipsAtStartup = nullptr;

public Q_SLOTS:
    void cmdNextTip_Click();
    void chkLoadTipsAtStartup_Click();

private:
    void Form_Load();
    void ShowRandomTip();

    QRandomGenerator random_;
    QStringList tips_;
    int currentTip_ = 0;
};

// The tips of a tips file's bytes (UTF-8 or Windows-1252; CR LF, LF or CR):
// every line, empty ones included.
QStringList ParseTips(const QByteArray &bytes);
