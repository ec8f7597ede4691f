#pragma once
// The small progress window of the programs that do one job and end (Upgrade's
// Form1, Shuttlebox's frmMain): the step in lblProgress, the progress in PB.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "platform/progress.h"

class QLabel;
class QProgressBar;

class ProgressForm : public QWidget, public platform::ProgressWindow {
public:
    ProgressForm(const QString &caption, const QString &firstStep, QWidget *parent = nullptr);

    void showWindow() override;
    void setProgressText(const QString &text) override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    void yield() override;

    QLabel *lblProgress;
    QProgressBar *PB;

private:
    void showPending();

    // A run may report every file or row; the window follows at the pace of
    // a screen, as painting and looking for events each time would cost more
    // than the work itself. What a yield passes over is shown the next time
    // events run, so that the window never keeps an older step or count
    // (while the run waits on another program, or behind its last message).
    QElapsedTimer painted_;
    QTimer catchUp_;
    QString pendingText_;
    int pendingValue_ = 0;
};
