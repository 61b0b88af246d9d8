#pragma once

#include "wire/DataFrame.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QTcpSocket;
class TargetFile;

// Takes the files of an upload off the data channel. Each frame is read by the length
// its announcement gave, so file bytes equal to the end marker cannot cut it short,
// and streamed into a temporary file that replaces the target only when complete.
class UploadReceiver final : public QObject
{
    Q_OBJECT

public:
    // What the socket may hold unread; beyond it the PC is held back by TCP itself.
    static constexpr qint64 socketReadBuffer = 4 << 20;
    static constexpr qint64 chunkSize = 256 << 10;
    // The PC sends a file it can no longer read as an empty frame whatever length was
    // announced. A frame that has stopped right after an end marker for this long is
    // taken as such a short frame.
    static constexpr int shortFrameGraceMs = 2000;

    struct Expected
    {
        qint64 frameLength = 0;
        QString localPath; // empty: the frame is taken and dropped (a refused target)
        QString phonePath;
    };

    explicit UploadReceiver(QObject *parent = nullptr);
    ~UploadReceiver() override;

    void setSocket(QTcpSocket *socket);

    // Frames to expect, in order. An announcement that arrives while an upload still has
    // files to come replaces the rest of the list from the same position, as the PC
    // counts on; otherwise a new upload starts.
    void expect(const QList<Expected> &frames);

Q_SIGNALS:
    // One announced frame has been taken (stored or dropped); `last` when it ends the upload.
    void frameTaken(bool last);
    void stored(const QString &phonePath);
    void problem(const QString &reason);

private:
    enum class Ending { complete, shortFrame, noEndMarker };

    void readAvailable();
    void consume(QByteArrayView bytes);
    void finishFrame(Ending ending);
    void onIdle();
    void abandon();

    QPointer<QTcpSocket> m_socket;
    QList<Expected> m_frames;
    qsizetype m_next = 0; // index of the frame being taken or due next
    bool m_inFrame = false; // some bytes of m_frames[m_next] have arrived
    dataFrame::Cursor m_cursor; // how far the current frame has been read
    QByteArray m_head; // its first bytes, to check the start marker
    QByteArray m_lastBytes; // its last eight bytes, which end a short frame
    bool m_writeFailed = false;
    std::unique_ptr<TargetFile> m_file;
    QTimer m_idleTimer;
    bool m_reportedWaiting = false;
};
