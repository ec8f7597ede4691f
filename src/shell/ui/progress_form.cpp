/*
 * Collects progress reports and paints them at a limited pace. The setters store the latest text
 * and value, and yield either paints them through showPending and lets events run, or arms
 * catchUp_ when the last painting was too recent. The timer ends in the same showPending, so a
 * postponed report is painted from the newest stored values.
 */
#include "shell/ui/progress_form.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/eventloop.h"
#include "shell/ui/icons.h"

namespace {

constexpr int kPaintIntervalMs = 16;

// The step a text names, without the count that follows it ("... MP3s (3/250").
QStringView stepOf(const QString &text)
{
    // The view borrows the characters of `text`, which must outlive it. "Reading (3/250" and
    // "Reading (4/250" both give "Reading ", the same step.
    const qsizetype count = text.indexOf(u'(');
    return count < 0 ? QStringView(text) : QStringView(text).left(count);
}

} // namespace

ProgressForm::ProgressForm(const QString &caption, const QString &firstStep, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(caption);
    setWindowIcon(BuiltInFileTypePicture(QStringLiteral(".mp3")));
    pendingText_ = firstStep;
    lblProgress = new QLabel(firstStep, this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setTextFormat(Qt::PlainText);
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, 1);
    PB->setValue(0);
    PB->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblProgress);
    layout->addWidget(PB);
    setMinimumWidth(380);
    // Taken after both widgets are in the layout, as the size hint depends on them.
    setFixedHeight(sizeHint().height());
    catchUp_.setSingleShot(true);
    QObject::connect(&catchUp_, &QTimer::timeout, this, [this] { showPending(); });
}

void ProgressForm::showWindow()
{
    show();
}

void ProgressForm::setProgressText(const QString &text)
{
    pendingText_ = text;
    // A new step shows at once; a new count of the same step at the next yield.
    if (stepOf(lblProgress->text()) != stepOf(text))
        lblProgress->setText(text);
}

void ProgressForm::setProgressMaximum(int maximum)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so an empty job gets 1.
    PB->setMaximum(qMax(maximum, 1));
}

void ProgressForm::setProgressValue(int value)
{
    pendingValue_ = value;
}

void ProgressForm::showPending()
{
    catchUp_.stop();
    if (lblProgress->text() != pendingText_)
        lblProgress->setText(pendingText_);
    // QProgressBar ignores a value outside its range, so 300 of 250 is shown as 250 instead of
    // leaving the old value.
    PB->setValue(qBound(0, pendingValue_, PB->maximum()));
    painted_.start();
}

void ProgressForm::yield()
{
    if (painted_.isValid() && painted_.elapsed() < kPaintIntervalMs) {
        // A timer already running is left alone, or a stream of quick yields would keep putting it
        // off. With 5 ms elapsed it is set to the remaining 11 ms.
        if (!catchUp_.isActive())
            catchUp_.start(int(kPaintIntervalMs - painted_.elapsed()));
        return;
    }
    showPending();
    platform::yieldEvents();
}
