/*
 * Runs a function in a forked child that the test can wait for or kill. A pipe carries one byte to
 * the parent when the body calls ready. The child can be reaped just once, so wait() keeps the
 * result in status_; once that is set, no more signals go to the id, which the system may have
 * given to another process.
 */
#include "support/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

ChildProcess::ChildProcess(const Body &body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    // Each side closes the pipe end it does not use. If the parent kept its write end open,
    // waitReady would not notice a child that ended without calling ready.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const int writeEnd = fds[1];
        const auto ready = [writeEnd] {
            const char byte = 'r';
            [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
        };
        ::_exit(body(ready));
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        return;
    }
    readyPipe_ = fds[0];
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !status_) {
        kill();
        wait(10000);
    }
    if (readyPipe_ >= 0)
        ::close(readyPipe_);
}

bool ChildProcess::waitReady(int timeoutMs)
{
    if (readyPipe_ < 0)
        return false;
    pollfd fd{readyPipe_, POLLIN, 0};
    int polled = 0;
    do {
        polled = ::poll(&fd, 1, timeoutMs);
    } while (polled < 0 && errno == EINTR);
    if (polled <= 0)
        return false;
    char byte = 0;
    // A child that ended without calling ready closes the pipe: 0 bytes.
    return ::read(readyPipe_, &byte, 1) == 1;
}

void ChildProcess::kill()
{
    if (pid_ > 0 && !status_)
        ::kill(pid_, SIGKILL);
}

bool ChildProcess::killWhenReady(int timeoutMs)
{
    if (!waitReady(timeoutMs))
        return false;
    kill();
    // A body that returns 0 before the signal arrives makes wait() give 0, not -1, so the answer
    // is false.
    return wait(10000) == -1;
}

std::optional<int> ChildProcess::wait(int timeoutMs)
{
    if (status_ || pid_ <= 0)
        return status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 while the child runs. The deadline is checked after this call, so even
        // a timeout of 0 looks once.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return status_;
        }
        if (done < 0 && errno != EINTR) {
            status_ = -1;
            return status_;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

pid_t EndedProcessId()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    // Until it is reaped, the ended child would remain as a zombie and its id would still be in
    // use.
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace testing_support
