#pragma once

#include <QByteArray>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

#include <functional>

class QTcpSocket;

// Sends frames on a data channel one after another, for the program and the phone peer
// alike. A file is streamed from disk in chunks handed to the socket only as it drains,
// so memory stays flat for any file size; no frame starts before the previous one's end
// marker is out, so the other side never sees frames mixed.
class DataFrameSender final : public QObject
{
    Q_OBJECT

public:
    // One read from disk.
    static constexpr qint64 chunkSize = 256 * 1024;
    // Bytes handed to the socket and not yet written; the next chunk waits below this.
    static constexpr qint64 maxPendingBytes = 1024 * 1024;
    // The other side asks for one frame at a time; a longer queue means it stopped reading.
    static constexpr qsizetype maxQueuedFrames = 64;

    // Each frame goes to the socket that is current when its turn comes; null: none.
    using SocketSource = std::function<QTcpSocket *()>;

    explicit DataFrameSender(SocketSource currentSocket, QObject *parent = nullptr);

    // announcedSize >= 0: the other side was told the file's size and reads the frame by
    // it, so exactly that many bytes go out whatever the file holds when its turn comes
    // (cut short, or padded with zeros, and fileChanged says so). -1: the whole file.
    void sendFile(const QString &path, qint64 announcedSize = -1);
    void sendPayload(const QByteArray &payload);
    bool busy() const { return m_file.isOpen() || !m_queue.isEmpty(); }
    // Forgets everything not yet started, for a link that is gone.
    void clear();

Q_SIGNALS:
    // complete is false when the other side did not get the whole file: it could not be
    // read (an empty frame went out in its place, or the frame was closed where reading
    // stopped), there was no socket, or the socket closed while the file was sent.
    void fileSent(const QString &path, bool complete);
    // The file was not its announced size while it was sent: the other side's copy holds
    // the announced number of bytes, not the file as it is now.
    void fileChanged(const QString &path);
    void problem(const QString &reason);
    // Bytes of a file's content handed to the socket, for progress.
    void contentWritten(qint64 bytes);

private:
    struct Item
    {
        QByteArray payload;
        QString filePath; // set for a file, streamed when its turn comes
        qint64 announcedSize = -1;
    };

    void enqueue(Item item);
    void pump();
    bool startNext();
    bool writeChunk();
    void watch(QTcpSocket *socket);
    void finishFile(bool complete);

    SocketSource m_currentSocket;
    QQueue<Item> m_queue;
    QFile m_file; // open while a file's frame is being written
    qint64 m_toSend = -1; // bytes of the open file's frame still to go; -1: to its end
    bool m_changed = false; // the open file is not its announced size
    QPointer<QTcpSocket> m_socket;
    QMetaObject::Connection m_pacing;
    QMetaObject::Connection m_leaving;
    bool m_pumping = false;
};
