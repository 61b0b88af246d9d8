#pragma once

#include "TransferJob.h"
#include "link/DataRouter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class PcTargetFile;
class PhoneLink;

// One phone file to bring to the PC.
struct DownloadEntry
{
    QString phonePath;
    QString pcPath;
    qint64 size = -1; // as listed; -1 when unknown
    QString time; // as listed
};

struct DownloadPlan
{
    QList<DownloadEntry> files;
    // PC folders to make before the files, parents first.
    QStringList folders;
    // The phone's files go once they are whole on the PC.
    bool cut = false;
};

// Phone files coming to the PC, one data frame each. A file streams into a temporary
// file beside its target and replaces the target only once its whole frame has
// arrived; a frame that does not match the file's listing is named, never carried into
// the next file.
//
// A copy asks for every file in one request and for each further one after a pause,
// as the phone expects. A cut asks for each file as a copy of its own, syncs it to the
// disk, and only then asks the phone to delete it: the phone never deletes a file
// implicitly, so a full disk, a changed file, a stop or a crash cannot cost one.
class DownloadJob final : public TransferJob, public DataFrameSink
{
    Q_OBJECT

public:
    // The phone may rely on this pause before it is asked for the next file of a copy.
    static constexpr int continueDelayMs = 200;

    DownloadJob(DownloadPlan plan, PhoneLink &link, QObject *parent = nullptr);
    ~DownloadJob() override;

    void start() override;
    void cancel() override;
    void phoneLeft() override;
    bool takeReply(Reply reply) override;
    int deletionsUnanswered() const override { return m_deletesUnanswered; }
    DataFrameSink *frameSink() override;
    bool holdsWindow() const override { return true; }
    qint64 totalBytes() const override;
    QString summary() const override;

    const DownloadPlan &plan() const { return m_plan; }

    qint64 frameStarted() override;
    bool frameContent(QByteArrayView content) override;
    void frameSizeDiffered() override;
    void frameEnded() override;
    void frameAbandoned() override;

private:
    bool makeFolders();
    void requestNext();
    void askToContinue();
    void fail(const DownloadEntry &entry, const QString &reason);
    void stop(const QString &reason);
    void end();
    QString receivedText() const;

    DownloadPlan m_plan;
    PhoneLink &m_link;
    // The file asked for or in transit, from 0.
    qsizetype m_current = 0;
    bool m_requested = false; // the phone was asked for a file
    bool m_awaitingFrame = false;
    std::unique_ptr<PcTargetFile> m_file; // null while its bytes are not written
    QString m_fileFailure;
    bool m_fileDiffered = false;
    qsizetype m_received = 0;
    // Deletions asked of the phone whose answers have not come yet.
    int m_deletesUnanswered = 0;
    // PC folders this job made that were not there before, parents first.
    QStringList m_madeFolders;
    QTimer m_pause;
};
