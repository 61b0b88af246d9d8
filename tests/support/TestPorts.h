#pragma once

#include <QtGlobal>

namespace testing {

// A base N such that the five protocol ports N..N+4 are free for TCP and UDP on
// 127.0.0.1 right now, so test programs run side by side without colliding.
quint16 freePortBase();

} // namespace testing
