#pragma once
// A piece of a test run in a child process of its own, for what one process
// cannot show: programs working on one file at once, and work killed at a
// random moment. The child is a fork of the test: it starts with the test's
// memory (its files, reads and fakes) and ends with the code its body
// returns, without running the test's destructors or exit handlers.
#include <functional>
#include <optional>
#include <sys/types.h>

namespace testing_support {

class ChildProcess {
public:
    // Starts `body` in the child. The body calls `ready` once it reaches the
    // work the test times (see waitReady).
    using Body = std::function<int(const std::function<void()> &ready)>;
    explicit ChildProcess(const Body &body);
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return pid_ > 0; }
    // Waits at most `timeoutMs` for the body to call ready (or to end first).
    bool waitReady(int timeoutMs);
    // Kills the child at once (SIGKILL), as a crash or a power cut would end it.
    void kill();
    // Waits at most `timeoutMs` for the body to call ready, then kills the
    // child; whether the kill ended it there (not the body's own end first).
    bool killWhenReady(int timeoutMs);
    // Waits at most `timeoutMs` for the child to end: its exit code, -1 when a
    // signal ended it, nullopt when it still runs.
    std::optional<int> wait(int timeoutMs);

private:
    pid_t pid_ = -1;
    int readyPipe_ = -1;
    std::optional<int> status_;
};

// The id of a process that has ended (started, ended and reaped here): no
// process of that id runs now, as a killed program's id.
pid_t EndedProcessId();

} // namespace testing_support
