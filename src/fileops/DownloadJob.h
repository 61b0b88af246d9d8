#pragma once

#include "TransferJob.h"
#include "wire/DataRouter.h"

#include <QPointer>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class Phone;
class TargetFile;

// One phone file to bring to the PC.
struct DownloadEntry
{
    QString phonePath;
    QString pcPath;
    qint64 size = -1; // as listed; -1 when unknown
    QString time; // as listed
    // A resumed cut's file that arrived whole before the phone left and whose deletion was
    // not answered: unless the PC copy changed since, only the deletion is asked for.
    bool arrivedBefore = false;
};

struct DownloadPlan
{
    QList<DownloadEntry> files;
    // PC folders to make before the files, parents first.
    QStringList folders;
    // The phone's files go once they are whole on the PC.
    bool cut = false;
    // A copy asks for all its files in one request, each further one after a pause and
    // "|请继续发送|", the phone's original form. Otherwise, and always for a cut, each
    // file is asked for on its own right after the one before is written.
    bool askedTogether = false;
};

// Phone files coming to the PC, one data frame each. A file streams into a temporary
// file beside its target and replaces the target only once its whole frame has
// arrived; a frame that does not match the file's listing is named, never carried into
// the next file.
//
// Each file is asked for with a request of its own as soon as the one before is written,
// so many small files take no pause each. A cut syncs each file to the disk and only
// then asks the phone to delete it: the phone never deletes a file implicitly, so a full
// disk, a changed file, a stop or a crash cannot cost one. A file gets the time its
// listing gave; a folder the job made, the newest of the files that arrived in it.
class DownloadJob final : public TransferJob, public DataFrameSink
{
    Q_OBJECT

public:
    // The phone may rely on this pause before it is asked for the next file of a copy.
    static constexpr int continueDelayMs = 200;

    DownloadJob(DownloadPlan plan, Phone *phone, QObject *parent = nullptr);
    ~DownloadJob() override;

    void start() override;
    void cancel() override;
    void phoneLeft() override;
    bool holdsWindow() const override { return true; }
    qint64 totalBytes() const override;
    int totalFiles() const override { return int(m_plan.files.size()); }
    QString summary() const override;

    const DownloadPlan &plan() const { return m_plan; }
    // What is still to come: the file in transit and those after it, with the folders;
    // for a cut, also the files that arrived whose deletion the phone did not confirm.
    DownloadPlan remainingPlan() const;

    qint64 frameStarted() override;
    bool frameContent(QByteArrayView content) override;
    void frameSizeDiffered() override;
    void frameEnded() override;
    void frameAbandoned() override;

private:
    bool makeFolders();
    void noteArrivalTime(const QString &pcPath, const QDateTime &time);
    void dateMadeFolders();
    void requestNext();
    // Asks for the current file's frame; false when the job ended instead.
    bool askForFrame(const QString &request);
    // Asks the phone to delete a file of a cut that is whole on the PC.
    void askToDelete(const QString &phonePath);
    void askToContinue();
    // Why file is not asked for at all; nullopt when it is.
    static std::optional<QString> notAskedReason(const DownloadEntry &file);
    // Whether the PC copy of a file that arrived before is still as it was written.
    static bool stillWhole(const DownloadEntry &file);
    void fail(const DownloadEntry &entry, const QString &reason);
    void stop(const QString &reason);
    void end();
    QString receivedText() const;

    DownloadPlan m_plan;
    QPointer<Phone> m_phone;
    // The file asked for or in transit, from 0.
    qsizetype m_current = 0;
    bool m_requested = false; // the phone was asked for a file
    std::unique_ptr<TargetFile> m_file; // null while its bytes are not written
    QString m_fileFailure;
    bool m_fileDiffered = false;
    qsizetype m_received = 0;
    // PC folders this job made that were not there before, parents first.
    QStringList m_madeFolders;
    // The newest listed time of the files that arrived below each folder this job made:
    // the listings give folders no time of their own, and a photo folder is best dated
    // by its newest photo rather than by the day it was copied.
    QHash<QString, QDateTime> m_newestBelowMadeFolder;
    QTimer m_pause;
    // Phone files of a cut whose deletion the phone has confirmed.
    QSet<QString> m_deleted;
};
