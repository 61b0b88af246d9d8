/*
 * Reads memory figures from Linux /proc/self: statusField scans the status file line by line for a
 * key and returns the first number after it, in kB as the kernel reports.
 */
#include "ProcessMemory.h"

#include <QFile>

namespace processMemory {
namespace {
qint64 statusField(QByteArrayView name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}
} // namespace

qint64 residentKib()
{
    return statusField("VmRSS:");
}

qint64 peakResidentKib()
{
    return statusField("VmHWM:");
}

void resetPeak()
{
    // Linux sets VmHWM to the current size on "5".
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
} // namespace processMemory
