#pragma once

#include <QLoggingCategory>

// Everything the peer reports goes to standard error through this category: refused
// requests at warning level, connection changes at info level.
Q_DECLARE_LOGGING_CATEGORY(lcPhonePeer)
