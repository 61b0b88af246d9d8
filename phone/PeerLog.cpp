#include "PeerLog.h"

Q_LOGGING_CATEGORY(lcPhonePeer, "dozozadur.phone", QtInfoMsg)
