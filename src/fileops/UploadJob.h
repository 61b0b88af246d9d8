#pragma once

#include "PcTreeWalk.h"
#include "TransferJob.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class DataFrameSender;
class Phone;

struct UploadPlan
{
    // The phone folder the entries go into, ending in "/".
    QString phoneFolder;
    // Folders to make on the phone first, "/"-separated below phoneFolder, parents first.
    QStringList folders;
    QList<pcTree::File> files;
    // Entries the plan leaves out, named at the end.
    QList<pcTree::LeftOut> leftOut;
    // The selection held a folder (the pasted folder may be pasted again elsewhere).
    bool tree = false;
};

// The PC's files going to the phone, one data frame each: the folders are made one at a
// time, then each file is announced on its own, with the size it has as it is sent, after
// the phone's answer to the one before. So the phone never expects a file the PC will not
// send: a stop after the file in transit, or a file changed since the paste, leaves it
// nothing to take for the next upload's files. The job keeps its own plan: nothing copied
// or pasted meanwhile changes what the phone receives under the names announced.
class UploadJob final : public TransferJob
{
    Q_OBJECT

public:
    UploadJob(UploadPlan plan, Phone *phone, QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    void phoneLeft() override;
    qint64 totalBytes() const override;
    int totalFiles() const override { return int(m_plan.files.size()); }
    QString summary() const override;

    // What is still to go: the folders not yet asked for (one asked for is taken as made:
    // asking again, the phone would refuse it) and the file in transit with those after it.
    UploadPlan remainingPlan() const;

private:
    void askNextFolder();
    void folderMade();
    void sendNextFile();
    void showSending(qsizetype index);
    void fileStored();
    void stop(const QString &reason);

    UploadPlan m_plan;
    QPointer<Phone> m_phone;
    DataFrameSender *m_sender;
    qsizetype m_foldersAsked = 0;
    bool m_awaitingFolder = false;
    // The file sent last, from 0; -1 before the first.
    qsizetype m_current = -1;
    bool m_cancelling = false;
    QStringList m_incomplete;
    // Files that were not the size announced while they were sent.
    QStringList m_changed;
};
