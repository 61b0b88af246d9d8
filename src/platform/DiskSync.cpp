#include "DiskSync.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace diskSync {

namespace {
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

std::optional<QString> syncFile(QFileDevice &file)
{
    if (!file.flush())
        return file.errorString();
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
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemReason();
    const bool synced = ::fsync(fd) == 0;
    const std::optional<QString> reason = synced ? std::nullopt : std::optional(systemReason());
    ::close(fd);
    return reason;
#endif
}

} // namespace diskSync
