#pragma once
// Where a long operation shows its current step: the splash window's progress
// line in the programs, a recorder in tests. Operations take a sink that may be
// null (no step texts shown).
#include <QString>

namespace platform {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setProgressText(const QString &text) = 0;
};

// A small window of its own that follows a long run: the step in a label,
// the progress in a bar, and the events it lets run between steps.
class ProgressWindow : public ProgressSink {
public:
    // The window appears (it may stay hidden until the run has work to show).
    virtual void showWindow() = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    // Lets the window's pending events run.
    virtual void yield() = 0;
};

} // namespace platform
