/*
 * Gathers a helper's merged output until the process ends or the deadline passes, and kills one
 * that is still running then.
 */
#include "platform/run_program.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace platform {

std::optional<QByteArray> runProgram(const QString &program, const QStringList &arguments, int waitMs,
                                     qint64 maxOutput)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    QByteArray output;
    // Reading as it comes keeps a talkative program from filling its pipe.
    QDeadlineTimer deadline(waitMs);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        // The time left may have dropped to 0 since the loop's test, so the wait is held to at
        // least 1 ms.
        process.waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(waitMs))));
        // Past the limit the pipe is still drained but nothing is added: with 10 bytes of room, a
        // chunk of 50 adds 10.
        output += process.readAll().left(maxOutput - output.size());
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(waitMs);
        return std::nullopt;
    }
    if (process.error() == QProcess::FailedToStart)
        return std::nullopt;
    // Picks up what arrived between the last read and the end; a nonzero exit code still returns
    // the output.
    output += process.readAll().left(maxOutput - output.size());
    return output;
}

} // namespace platform
