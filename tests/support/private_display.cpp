#include "support/private_display.h"

#include <QByteArray>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Reads the display number Xvfb writes once it accepts connections.
QByteArray readDisplayNumber(int fd, int timeoutMs)
{
    QByteArray number;
    for (int waited = 0; waited < timeoutMs;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0) {
            waited += 50;
            continue;
        }
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0)
            break; // the server ended before it was ready
        if (c == '\n')
            return number;
        number.append(c);
    }
    return {};
}

} // namespace

PrivateDisplay::PrivateDisplay()
{
    int fds[2];
    if (::pipe(fds) != 0) {
        failure_ = QStringLiteral("no pipe for the X server: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const QByteArray fdText = QByteArray::number(fds[1]);
    // No GLX: the windows draw with the raster engine, and loading the GL
    // drivers would make every test's server slow to start.
    const char *argv[] = {"Xvfb",    "-displayfd", fdText.constData(), "-screen", "0", "1280x800x24",
                          "-nolisten", "tcp",       "-extension",      "GLX",     "-noreset", nullptr};
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server ends with the test, however the test ends (a crash or a
        // sanitizer's abort included), so no server outlives its run.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        // Its complaints about fonts and keyboards are not the test's output.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execvp("Xvfb", const_cast<char *const *>(argv));
        ::_exit(127);
    }
    const int spawnError = errno;
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        failure_ = QStringLiteral("Xvfb could not be started (%1)").arg(QString::fromLocal8Bit(std::strerror(spawnError)));
        return;
    }
    const QByteArray number = readDisplayNumber(fds[0], 20000);
    ::close(fds[0]);
    if (number.isEmpty()) {
        failure_ = QStringLiteral("Xvfb did not open a display; `./tunekit deps` installs it");
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    qputenv("DISPLAY", ":" + number);
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
            return;
        ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

} // namespace testing_support
