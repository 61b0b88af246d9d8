#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

class QFileDevice;

// Making written bytes durable before the only other copy of them is given up.
namespace diskSync {

// Writes all of bytes to the open file at once, unbuffered, so a full disk is reported
// with the system's reason at the write that met it.
std::optional<QString> writeAll(QFileDevice &file, QByteArrayView bytes);
// Asks the disk to hold what was written to file; the system's reason when it cannot.
std::optional<QString> syncFile(QFileDevice &file);
// The same for a folder's entries, so a rename into it survives a crash.
std::optional<QString> syncFolder(const QString &folder);

} // namespace diskSync
