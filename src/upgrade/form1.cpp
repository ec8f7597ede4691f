/*
 * Builds a small progress window and runs the upgrade against it; the run then drives the label
 * and the bar through the methods below.
 */
#include "upgrade/form1.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/eventloop.h"

namespace {
constexpr int kLabelIntervalMs = 50;
}

Form1::Form1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Upgrading..."));
    lblProgress = new QLabel(QStringLiteral("... MP3s"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setTextFormat(Qt::PlainText);
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, 100);
    PB->setValue(0);
    PB->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblProgress);
    layout->addWidget(PB);
    setMinimumWidth(360);
    // Comes after the layout is filled, because sizeHint is worked out from its contents.
    setFixedHeight(sizeHint().height());
}

UpgradeRun::End Form1::Form_Load(const QString &programVersion)
{
    UpgradeRun run(*this, programVersion);
    return run.run();
}

void Form1::showWindow()
{
    show();
}

void Form1::setProgressText(const QString &text)
{
    pendingText_ = text;
    // The first text shows at once, as the timer is not yet valid. With texts at 0, 20 and 60 ms,
    // the one at 20 is only stored.
    if (!shown_.isValid() || shown_.elapsed() >= kLabelIntervalMs) {
        lblProgress->setText(pendingText_);
        shown_.start();
    }
}

void Form1::setProgressMaximum(int maximum)
{
    // A range of 0 to 0 would turn the bar into a busy indicator.
    PB->setMaximum(qMax(maximum, 1));
}

void Form1::setProgressValue(int value)
{
    // QProgressBar ignores a value above its maximum, so it is capped instead.
    PB->setValue(qMin(value, PB->maximum()));
}

void Form1::yield()
{
    platform::yieldEvents();
}
