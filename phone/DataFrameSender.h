#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>

class QTcpSocket;

// Sends frames on the data channel one after another. A file is streamed from disk in
// chunks paced by what the socket has written, so memory stays flat for any size; no
// other frame starts before its end marker is out, so the PC never sees frames mixed.
class DataFrameSender final : public QObject
{
    Q_OBJECT

public:
    // Bytes handed to the socket and not yet written; reading waits below this.
    static constexpr qint64 socketBacklog = 1 << 20;
    static constexpr qint64 chunkSize = 256 << 10;
    // The PC asks for one frame at a time; a longer queue means it stopped reading.
    static constexpr std::size_t maxQueuedFrames = 64;

    explicit DataFrameSender(QObject *parent = nullptr);

    // The socket the frames go to; null drops everything queued.
    void setSocket(QTcpSocket *socket);

    void sendPayload(const QByteArray &payload);
    // The file must have been checked as a readable regular file; one that cannot be
    // opened by now goes out as an empty frame and is reported.
    void sendFile(const QString &localPath);

Q_SIGNALS:
    void problem(const QString &reason);

private:
    struct Item
    {
        QByteArray payload;
        QString filePath; // set for a file, streamed when its turn comes
    };

    void enqueue(Item item);
    void pump();
    void finishFile();

    QPointer<QTcpSocket> m_socket;
    std::deque<Item> m_queue;
    QFile m_file; // open while a file's frame is being written
};
