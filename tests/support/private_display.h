#pragma once
// A private X server (Xvfb) for one test process, so that windows are drawn,
// exposed and grabbed as on a desktop, and no other test's window can cover
// them. The display is made before the application connects to it and ends
// with the process.
#include <QString>
#include <sys/types.h>

namespace testing_support {

class PrivateDisplay {
public:
    // Starts Xvfb on a free display number and points DISPLAY at it.
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    bool started() const { return pid_ > 0; }
    // Why the server could not be started, when it was not.
    QString failure() const { return failure_; }

private:
    pid_t pid_ = -1;
    QString failure_;
};

} // namespace testing_support
