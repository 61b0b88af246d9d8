#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryFile;

// Where one received file goes until it is whole: a temporary file beside the
// target, renamed over the target only once every byte is written. So no partial file
// ever sits under the target's name, and the target is never written through a link:
// a link at the target's name is replaced, its destination left alone.
//
// A durable file is synced to the disk, and so is its folder after the rename, before
// commit() reports success: the only other copy of it may go after that.
class TargetFile final
{
public:
    TargetFile(const QString &target, bool durable);
    ~TargetFile();

    // The system's reason when the temporary file cannot be made.
    std::optional<QString> open();
    // False once a write failed; the reason is kept for commit().
    bool write(QByteArrayView bytes);
    qint64 written() const { return m_written; }
    // Cuts what was written back to size bytes; false when it cannot (the reason is kept).
    bool truncate(qint64 size);
    // Why a write or the truncation failed; empty while none did.
    const QString &failure() const { return m_failure; }
    // Puts the whole file under the target's name, with the modification time given (the
    // time of writing when none); the system's reason when it cannot, in which case the
    // target stays as it was.
    std::optional<QString> commit(const std::optional<QDateTime> &modified = std::nullopt);

private:
    QString m_target;
    bool m_durable;
    std::unique_ptr<QTemporaryFile> m_temp; // removed with this object unless committed
    qint64 m_written = 0;
    QString m_failure;
};
