#pragma once

#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTcpSocket>

class PhoneLink;

// Sends PC files to the phone's data client, each as one frame: start marker, the file's
// bytes, end marker. The file is read from disk in chunks and handed to the socket only
// as the socket drains, so memory stays flat for any file size. Files queue up and go
// out one after another: two frames on one connection must never interleave.
class FileFrameSender final : public QObject
{
    Q_OBJECT

public:
    // One read from disk.
    static constexpr qint64 chunkSize = 256 * 1024;
    // Bytes handed to the socket and not yet written; the next chunk waits below this.
    static constexpr qint64 maxPendingBytes = 1024 * 1024;

    explicit FileFrameSender(PhoneLink &link, QObject *parent = nullptr);

    // Queues the file for the data client that is current when its turn comes.
    void send(const QString &path);
    bool busy() const { return m_socket || !m_queue.isEmpty(); }

Q_SIGNALS:
    // complete is false when the phone did not get the whole file: it could not be read
    // (an empty frame went out in its place, or the frame was closed where reading
    // stopped), or there was no data client, or the client left while it was sent.
    void fileSent(const QString &path, bool complete);

private:
    void startNext();
    void pump();
    void finish(bool complete);

    PhoneLink &m_link;
    QQueue<QString> m_queue;
    QFile m_file;
    QPointer<QTcpSocket> m_socket; // set while a file is being sent
    QMetaObject::Connection m_pacing;
    QMetaObject::Connection m_leaving;
    bool m_starting = false;
};
