#include "DataFrameSender.h"

#include "BoundedWrite.h"
#include "Frame.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

DataFrameSender::DataFrameSender(SocketSource currentSocket, QObject *parent)
    : QObject(parent)
    , m_currentSocket(std::move(currentSocket))
{
}

void DataFrameSender::sendFile(const QString &path, qint64 announcedSize)
{
    enqueue({ {}, path, announcedSize });
}

void DataFrameSender::sendPayload(const QByteArray &payload)
{
    enqueue({ payload, {} });
}

void DataFrameSender::clear()
{
    m_queue.clear();
}

void DataFrameSender::enqueue(Item item)
{
    if (m_queue.size() >= maxQueuedFrames) {
        Q_EMIT problem(u"%1 frames wait unsent on the data channel; another one is dropped"_s.arg(m_queue.size()));
        if (!item.filePath.isEmpty())
            Q_EMIT fileSent(item.filePath, false);
        return;
    }
    m_queue.enqueue(std::move(item));
    pump();
}

void DataFrameSender::pump()
{
    // One loop rather than recursion: a receiver of fileSent() that queues the next file
    // joins the queue this loop is draining, and a long run of unreadable files cannot
    // deepen the stack.
    if (m_pumping)
        return;
    m_pumping = true;
    while (m_file.isOpen() ? writeChunk() : startNext()) { }
    m_pumping = false;
}

// Starts the next frame; false when there is nothing to start or the socket must drain.
bool DataFrameSender::startNext()
{
    if (m_queue.isEmpty())
        return false;
    QTcpSocket *socket = m_currentSocket();
    if (!socket) {
        const Item item = m_queue.dequeue();
        if (!item.filePath.isEmpty())
            Q_EMIT fileSent(item.filePath, false);
        return true;
    }
    watch(socket);
    if (socket->bytesToWrite() >= maxPendingBytes)
        return false;
    const Item item = m_queue.dequeue();
    if (item.filePath.isEmpty()) {
        boundedWrite::write(*socket, frame::build(item.payload));
        return true;
    }
    m_file.setFileName(item.filePath);
    if (!m_file.open(QIODevice::ReadOnly)) {
        // The other side expects a frame for every file it asked for: it gets an empty one.
        Q_EMIT problem(
            u"%1 could not be opened (%2); an empty frame is sent"_s.arg(item.filePath, m_file.errorString()));
        boundedWrite::write(*socket, frame::build({}));
        Q_EMIT fileSent(item.filePath, false);
        return true;
    }
    m_toSend = item.announcedSize;
    m_changed = m_toSend >= 0 && m_file.size() != m_toSend;
    boundedWrite::write(*socket, frame::startMarker);
    return true;
}

// Writes one chunk of the open file; false when the socket must drain first.
bool DataFrameSender::writeChunk()
{
    if (!m_socket) {
        finishFile(false);
        return true;
    }
    if (m_socket->bytesToWrite() >= maxPendingBytes)
        return false;
    const qint64 wanted = m_toSend < 0 ? chunkSize : std::min(chunkSize, m_toSend);
    QByteArray chunk = wanted > 0 ? m_file.read(wanted) : QByteArray();
    if (m_toSend > 0 && chunk.isEmpty()) {
        // The file shrank since its size was announced: the frame keeps its length, so
        // the other side still takes the next frame for the next file.
        m_changed = true;
        chunk = QByteArray(wanted, '\0');
    }
    if (!chunk.isEmpty()) {
        boundedWrite::write(*m_socket, chunk);
        if (m_toSend > 0)
            m_toSend -= chunk.size();
        Q_EMIT contentWritten(chunk.size());
        return true;
    }
    // A read error cannot be taken back once part of the file is out: the frame is
    // closed where it stands so the channel stays in step.
    const bool complete = m_file.error() == QFileDevice::NoError;
    if (!complete)
        Q_EMIT problem(u"%1 could not be read to the end (%2)"_s.arg(m_file.fileName(), m_file.errorString()));
    // Grown since it was announced: the bytes beyond stay behind.
    if (m_toSend == 0 && !m_file.atEnd())
        m_changed = true;
    boundedWrite::write(*m_socket, frame::endMarker);
    finishFile(complete);
    return true;
}

void DataFrameSender::watch(QTcpSocket *socket)
{
    if (m_socket == socket)
        return;
    disconnect(m_pacing);
    disconnect(m_leaving);
    m_socket = socket;
    m_pacing = connect(socket, &QTcpSocket::bytesWritten, this, &DataFrameSender::pump);
    m_leaving = connect(socket, &QTcpSocket::disconnected, this, [this] {
        m_socket = nullptr;
        pump();
    });
}

void DataFrameSender::finishFile(bool complete)
{
    const QString path = m_file.fileName();
    m_file.close();
    if (std::exchange(m_changed, false))
        Q_EMIT fileChanged(path);
    Q_EMIT fileSent(path, complete);
}
