/*
 * Writes and flushes through the file's operating-system descriptor, bypassing QFileDevice's own
 * buffering. Each helper returns nullopt on success, or the system's strerror text on failure.
 */
#include "DiskSync.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace diskSync {

namespace {
QString systemReason()
{
    // Reads errno, so it must be called directly after the failing call, before anything else can
    // change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

std::optional<QString> writeAll(QFileDevice &file, QByteArrayView bytes)
{
    const int fd = file.handle();
    while (!bytes.isEmpty()) {
#ifdef Q_OS_WIN
        // The count is capped at 1 << 30 because _write takes an unsigned count; a larger buffer
        // goes out over several passes of the loop.
        const int written = _write(fd, bytes.data(), unsigned(std::min<qsizetype>(bytes.size(), 1 << 30)));
#else
        const ssize_t written = ::write(fd, bytes.data(), size_t(bytes.size()));
#endif
        if (written < 0) {
            // A write interrupted by a signal is retried rather than reported.
            if (errno == EINTR)
                continue;
            return systemReason();
        }
        // A partial write leaves the rest for the next pass.
        bytes = bytes.sliced(written);
    }
    return std::nullopt;
}

std::optional<QString> syncFile(QFileDevice &file)
{
#ifdef Q_OS_WIN
    if (_commit(file.handle()) != 0)
        return systemReason();
#else
    if (::fsync(file.handle()) != 0)
        return systemReason();
#endif
    return std::nullopt;
}

std::optional<QString> syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    // Windows makes a rename durable with the file; folders cannot be opened for it.
    Q_UNUSED(folder);
    return std::nullopt;
#else
    // O_DIRECTORY makes the open fail when the path is not a folder.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemReason();
    const bool synced = ::fsync(fd) == 0;
    // The reason is taken before close, so close cannot change the errno it reads.
    const std::optional<QString> reason = synced ? std::nullopt : std::optional(systemReason());
    ::close(fd);
    return reason;
#endif
}

} // namespace diskSync
