#pragma once

#include <QObject>
#include <QString>
#include <QStringList>


// How a transfer ended: what arrived whole, and what did not with the reason.
struct TransferResult
{
    // Phone paths for downloads and moves, PC paths for uploads.
    QStringList arrived;
    // "path (reason)" of entries that were tried and did not arrive.
    QStringList failed;
    // Entries that arrived at another size than their listing gave: the file changed
    // on the phone after it was listed.
    QStringList differed;
    // The user stopped the transfer.
    bool cancelled = false;
    // Why the transfer stopped before its end; empty when it ran to its end.
    QString stopReason;
    // It stopped because the phone left.
    bool phoneLeft = false;

    bool ranToEnd() const { return !cancelled && stopReason.isEmpty(); }
};

// One transfer between the PC and the phone: a download, an upload or a move inside
// the phone. It owns its plan, its counters, the file it writes or reads and the
// replies it waits for; it reports progress by signals and ends with a result. The
// transfer session runs one job at a time; the job asks the phone itself, and the
// phone's answers come back to it through the requests it made.
class TransferJob : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;
    // The user stops the job; finished follows, at once or after what is in transit.
    virtual void cancel() = 0;
    // The phone has gone: the job ends at once.
    virtual void phoneLeft() = 0;
    // The progress window holds the rest of the window back while the job runs.
    virtual bool holdsWindow() const { return false; }
    // Content bytes of the whole job; -1 when unknown.
    virtual qint64 totalBytes() const = 0;
    // Files of the whole job; 0 when it moves no file content.
    virtual int totalFiles() const { return 0; }
    // The notice that tells the user what did not go as asked; empty when all did.
    virtual QString summary() const = 0;

    const TransferResult &result() const { return m_result; }
    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    void progressText(const QString &text);
    void bytesMoved(qint64 bytes);
    // One more file of the job has been dealt with, arrived or not.
    void fileDone();
    void finished();

protected:
    // Ends the job once; later calls do nothing.
    void finish();

    TransferResult m_result;

private:
    bool m_finished = false;
};
