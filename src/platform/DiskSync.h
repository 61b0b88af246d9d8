#pragma once

#include <QString>

#include <optional>

class QFileDevice;

// Making written bytes durable before the only other copy of them is given up.
namespace diskSync {

// Asks the disk to hold what was written to file; the system's reason when it cannot.
std::optional<QString> syncFile(QFileDevice &file);
// The same for a folder's entries, so a rename into it survives a crash.
std::optional<QString> syncFolder(const QString &folder);

} // namespace diskSync
