#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// "复制文件": shows how far a transfer has got. Shown without a loop of its own
// (window-modal for a download, non-modal for an upload) so the sockets keep being
// served by the main loop; the user may close it, or press "取消", at any time.
//
// Besides the labels of the protocol (标签1, 标签2) it shows a bar over the bytes of
// the whole run, the speed and the time left. Byte counts may arrive for every chunk;
// the shown figures change at most every updateIntervalMs.
class ProgressWindow final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int updateIntervalMs = 100;
    static constexpr int rateStretchMs = 500;

    explicit ProgressWindow(QWidget *parent = nullptr);

    void setProgressText(const QString &text);
    QString progressText() const;
    // A line beside the cancel button: how long the phone has been silent, what waits.
    void setNote(const QString &text);
    QString note() const;

    // A run of totalBytes content bytes begins (-1: unknown, the bar only moves).
    void startBytes(qint64 totalBytes);
    // More content bytes have gone through.
    void addBytes(qint64 bytes);
    // A run of totalFiles files begins (0: the count is not shown); one more is done.
    void startFiles(int totalFiles);
    void addFile();
    qint64 bytesDone() const { return m_done; }
    qint64 bytesTotal() const { return m_total; }

    QProgressBar *bar() const { return m_bar; }
    QLabel *rateLabel() const { return m_rate; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Offered while the phone has been silent for a while: drops the phone's connection,
    // which ends everything it owed.
    QPushButton *reconnectButton() const { return m_reconnect; }

    // "1.5 MiB"-like text of a byte count.
    static QString sizeText(qint64 bytes);

    // Pure: the seconds a run has left, from both its bytes and its files. Bytes go at
    // the best rate seen over a stretch of the run (bytesPerSecond); what the run took
    // beyond that is the cost of its files, spread over those done, and each file left
    // costs as much. -1 when nothing is known yet.
    static qint64 secondsLeft(
        qint64 elapsedMs, qint64 bytesDone, qint64 bytesTotal, int filesDone, int filesTotal, double bytesPerSecond);

private:
    void showBytes();

    QLabel *m_progress; // 标签2
    QProgressBar *m_bar;
    QLabel *m_rate;
    QLabel *m_note;
    QPushButton *m_cancel;
    QPushButton *m_reconnect;
    qint64 m_total = -1;
    qint64 m_done = 0;
    int m_filesTotal = 0;
    int m_filesDone = 0;
    // The best rate seen over a stretch of at least rateStretchMs.
    double m_bestRate = 0;
    QElapsedTimer m_stretch;
    qint64 m_stretchBytes = 0;
    QElapsedTimer m_started;
    QElapsedTimer m_lastShown;
};
