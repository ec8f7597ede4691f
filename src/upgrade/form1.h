#pragma once
// Upgrade's one window: the step in lblProgress and the progress in PB while
// the rows are carried over. Loading it runs the whole upgrade.
#include <QElapsedTimer>
#include <QWidget>

#include "upgrade/upgrade_run.h"

class QLabel;
class QProgressBar;

class Form1 final : public QWidget, public UpgradeView {
public:
    explicit Form1(QWidget *parent = nullptr);

    // The whole run; the window shows itself once the checks have passed.
    UpgradeRun::End Form_Load(const QString &programVersion);

    void showWindow() override;
    void setProgressText(const QString &text) override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    void yield() override;

    QLabel *lblProgress;
    QProgressBar *PB;

private:
    // The label follows the rows a few times a second: painting it for every
    // row would cost more than carrying the row.
    QString pendingText_;
    QElapsedTimer shown_;
};
