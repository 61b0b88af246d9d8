#pragma once

#include "wire/NetworkConfig.h"

#include <QtGlobal>

namespace testing {

// A base N such that the five protocol ports N..N+4 are free for TCP and UDP on
// 127.0.0.1 right now, so test programs run side by side without colliding.
quint16 freePortBase();

// Listening and announcing on 127.0.0.1 with the ports from portBase.
NetworkConfig loopbackNetwork(quint16 portBase);

} // namespace testing
