#pragma once
// Runs a helper program to its end, waiting no longer than `waitMs`.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Its output (standard output and error together, at most `maxOutput` bytes),
// or nullopt when it could not start or did not end in time (it is killed).
std::optional<QByteArray> runProgram(const QString &program, const QStringList &arguments, int waitMs,
                                     qint64 maxOutput = 64 * 1024);

} // namespace platform
