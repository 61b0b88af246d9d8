#pragma once

#include <QString>

#include <utility>

// The files below folder, at every depth, and their bytes: what a copy brought.
std::pair<int, qint64> filesBelow(const QString &folder);
