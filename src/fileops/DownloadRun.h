#pragma once

#include "link/DataRouter.h"

#include <QObject>
#include <QStringList>

#include <memory>

class PhoneLink;
class ProgressWindow;
class Prompter;
class TargetFile;
struct DownloadRunState;
struct PendingLists;

// The phone's files coming to the PC, one frame each. A file streams into a temporary
// file beside its target and replaces the target only once its whole frame has arrived,
// so memory stays flat whatever the size and no partial file ever sits under the
// target's name. After each file the phone is asked for the next on the command channel.
//
// A copied file is renamed into place without waiting for the disk: the phone still
// holds it. A cut file is synced to the disk before the phone is told it may delete it
// (the next "|剪切到电脑|" or "|剪切完毕|"). Closing the window stops a copy at once and
// a cut after the file in transit.
class DownloadRun final : public QObject, public DataFrameSink
{
    Q_OBJECT

public:
    // The phone may rely on this pause before it is asked for the next file of a copy.
    static constexpr int continueDelayMs = 200;

    DownloadRun(DownloadRunState &state, PendingLists &pending, PhoneLink &link, Prompter &prompter,
        ProgressWindow &progress, QObject *parent = nullptr);
    ~DownloadRun() override;

    // A file of the run is still to come.
    bool expectsFiles() const;

    qint64 frameStarted() override;
    bool frameContent(QByteArrayView content) override;
    void frameEnded() override;
    void frameAbandoned() override;

Q_SIGNALS:
    // Bytes of a file's content received (written or not), for progress.
    void contentReceived(qint64 bytes);
    // A cut has ended: complete when every file of it came, false when it stopped.
    void cutEnded(bool complete);

private:
    struct Incoming;

    void progressClosed();
    // Ends a cut of which the first `moved` files are on the PC and gone from the phone.
    void stopCut(int moved);
    void endRun();
    // A run that stops removes the folders it made that nothing was written to.
    void takeBackEmptyFolders();
    void continueCopy(int received);
    void reportFailures();
    QString progressText(int received, const QString &path) const;

    DownloadRunState &m_state;
    PendingLists &m_pending;
    PhoneLink &m_link;
    Prompter &m_prompter;
    ProgressWindow &m_progress;
    std::unique_ptr<Incoming> m_frame;
    // Files of the running download that were not written, with the reason, for the
    // one notice at its end.
    QStringList m_failures;
};
