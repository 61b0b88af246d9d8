#pragma once

#include "PcTreeWalk.h"
#include "TransferJob.h"

#include <QList>
#include <QString>
#include <QStringList>

class DataFrameSender;
class PhoneLink;

struct UploadPlan
{
    // The phone folder the entries go into, ending in "/".
    QString phoneFolder;
    // Folders to make on the phone first, "/"-separated below phoneFolder, parents first.
    QStringList folders;
    QList<pcTree::File> files;
    // Entries the plan leaves out, named at the end.
    QList<pcTree::LeftOut> leftOut;
    // A tree: the folders are made one at a time and each file is announced on its own.
    // Otherwise the files are announced together and each further one follows the
    // phone's "|请继续发送|".
    bool tree = false;
};

// The PC's files going to the phone, one data frame each, each after the phone's answer
// to the one before. The job keeps its own plan: nothing copied or pasted meanwhile
// changes what the phone, announced these names, receives as their content. Stopping
// ends it after the file in transit, so the phone holds no partial file.
class UploadJob final : public TransferJob
{
    Q_OBJECT

public:
    UploadJob(UploadPlan plan, PhoneLink &link, QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    void phoneLeft() override;
    bool takeReply(Reply reply) override;
    qint64 totalBytes() const override;
    int totalFiles() const override { return int(m_plan.files.size()); }
    QString summary() const override;

private:
    void askNextFolder();
    void sendNextFile();
    void sendFile(qsizetype index);
    void stop(const QString &reason);

    UploadPlan m_plan;
    PhoneLink &m_link;
    DataFrameSender *m_sender;
    qsizetype m_foldersAsked = 0;
    bool m_awaitingFolder = false;
    // The file sent last, from 0; -1 before the first.
    qsizetype m_current = -1;
    bool m_cancelling = false;
    QStringList m_incomplete;
};
