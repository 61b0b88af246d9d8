#pragma once

#include "TransferJob.h"

#include <QPointer>
#include <QStringList>

class Phone;

// Phone files moving into another phone folder, one "|本机移动|" at a time, each after
// the phone's answer to the one before. Stopping ends it after the move in transit.
class MoveJob final : public TransferJob
{
    Q_OBJECT

public:
    // files: phone paths; phoneFolder: the target, ending in "/".
    MoveJob(QStringList files, QString phoneFolder, Phone *phone, QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    void phoneLeft() override;
    qint64 totalBytes() const override { return -1; }
    QString summary() const override;

private:
    void moveNext();
    void moved();

    QStringList m_files;
    QString m_phoneFolder;
    QPointer<Phone> m_phone;
    qsizetype m_next = 0;
    bool m_awaiting = false;
};
