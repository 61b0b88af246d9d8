#include "TargetFile.h"

#include "DiskSync.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

using namespace Qt::StringLiterals;

TargetFile::TargetFile(const QString &target, bool durable)
    : m_target(target)
    , m_durable(durable)
{
}

TargetFile::~TargetFile() = default;

std::optional<QString> TargetFile::open()
{
    const QFileInfo info(m_target);
    // Beside the target, so the final rename stays on one disk.
    m_temp = std::make_unique<QTemporaryFile>(info.dir().filePath(u".~"_s + info.fileName() + u".XXXXXX"_s));
    if (!m_temp->open())
        return m_temp->errorString();
    return std::nullopt;
}

bool TargetFile::write(QByteArrayView bytes)
{
    if (!m_failure.isEmpty())
        return false;
    if (const std::optional<QString> reason = diskSync::writeAll(*m_temp, bytes)) {
        m_failure = *reason;
        return false;
    }
    m_written += bytes.size();
    return true;
}

bool TargetFile::truncate(qint64 size)
{
    if (!m_failure.isEmpty())
        return false;
    if (!m_temp->resize(size)) {
        m_failure = m_temp->errorString();
        return false;
    }
    m_written = size;
    return true;
}

std::optional<QString> TargetFile::commit(const std::optional<QDateTime> &modified)
{
    if (!m_failure.isEmpty())
        return m_failure;
    // A time that cannot be set leaves the file as it is: its bytes are what matters.
    if (modified)
        m_temp->setFileTime(*modified, QFileDevice::FileModificationTime);
    if (m_durable) {
        if (const std::optional<QString> reason = diskSync::syncFile(*m_temp))
            return reason;
    }
    // An existing target keeps its permissions; a new file gets the usual ones rather
    // than the temporary file's owner-only ones. A link at the name is no file to copy
    // them from.
    const QFileInfo existing(m_target);
    const QFileDevice::Permissions keep = existing.exists() && !existing.isSymLink()
        ? existing.permissions()
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
            | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    m_temp->setPermissions(keep);
    m_temp->close();
    if (m_temp->error() != QFileDevice::NoError)
        return m_temp->errorString();
    std::error_code error;
    // Replaces the entry at the target's name in one step, a link included.
    std::filesystem::rename(std::filesystem::path(m_temp->fileName().toStdU16String()),
        std::filesystem::path(m_target.toStdU16String()), error);
    if (error)
        return QString::fromLocal8Bit(error.message());
    m_temp->setAutoRemove(false);
    if (m_durable)
        return diskSync::syncFolder(existing.absolutePath());
    return std::nullopt;
}
