#pragma once

#include <QtGlobal>

// Memory figures of this process, from /proc; -1 where there is none.
namespace processMemory {
qint64 residentKib();
qint64 peakResidentKib();
// Starts a new peak at the present size.
void resetPeak();
} // namespace processMemory
