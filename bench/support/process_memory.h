#pragma once
// A process's memory as Linux accounts it, in kB: "VmRSS:" the present use,
// "VmHWM:" the peak since the process began or since its last reset.
#include <QByteArray>
#include <QFile>
#include <QString>

// A figure of /proc/<pid>/status ("self" for this process); -1 when it cannot be read.
inline long processMemoryKb(const QString &pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts this process's peak anew from its present use ("5" to clear_refs).
inline bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}
