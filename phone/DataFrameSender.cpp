/*
 * Sends queued frames to the socket one after another, driven by the socket's bytesWritten signal.
 * A payload goes out as one built frame. A file goes out as its start marker, then raw chunks read
 * on later turns, then its end marker from finishFile. While m_file is open, pump only streams
 * that file, so no queued item can start inside it. setSocket resets both the queue and any open
 * file.
 */
#include "DataFrameSender.h"

#include "link/Frame.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

DataFrameSender::DataFrameSender(QObject *parent)
    : QObject(parent)
{
}

void DataFrameSender::setSocket(QTcpSocket *socket)
{
    // The old socket must stop calling pump once it is replaced.
    if (m_socket)
        disconnect(m_socket, nullptr, this, nullptr);
    // A half-written frame cannot go on over another socket, so the queue and the open file are
    // dropped.
    m_queue.clear();
    m_file.close();
    m_socket = socket;
    if (m_socket)
        connect(m_socket, &QTcpSocket::bytesWritten, this, &DataFrameSender::pump);
}

void DataFrameSender::sendPayload(const QByteArray &payload)
{
    enqueue({ payload, {} });
}

void DataFrameSender::sendFile(const QString &localPath)
{
    enqueue({ {}, localPath });
}

void DataFrameSender::enqueue(Item item)
{
    // Once 64 items wait, the new item is reported and dropped instead of queued.
    if (m_queue.size() >= maxQueuedFrames) {
        Q_EMIT problem(u"%1 frames wait unsent on the data channel; another one is dropped"_s.arg(m_queue.size()));
        return;
    }
    m_queue.push_back(std::move(item));
    // An idle socket emits no bytesWritten, so writing has to start here.
    pump();
}

void DataFrameSender::pump()
{
    if (!m_socket)
        return;
    // The bound is checked before each write, so the backlog can pass 1 MiB by at most one 256 KiB
    // chunk. Once it stops, the next bytesWritten resumes the loop.
    while (m_socket->bytesToWrite() < socketBacklog) {
        if (m_file.isOpen()) {
            const QByteArray chunk = m_file.read(chunkSize);
            // An empty read means end of file or a read error; finishFile handles both.
            if (chunk.isEmpty()) {
                finishFile();
                continue;
            }
            m_socket->write(chunk);
            continue;
        }
        if (m_queue.empty())
            return;
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        if (item.filePath.isEmpty()) {
            m_socket->write(frame::build(item.payload));
            continue;
        }
        m_file.setFileName(item.filePath);
        // An empty frame still goes out, so the frames keep matching the requests by position.
        if (!m_file.open(QIODevice::ReadOnly)) {
            Q_EMIT problem(
                u"%1 could not be opened (%2); an empty frame is sent"_s.arg(item.filePath, m_file.errorString()));
            m_socket->write(frame::build({}));
            continue;
        }
        m_socket->write(frame::startMarker.toByteArray());
    }
}

void DataFrameSender::finishFile()
{
    // A read error cannot be taken back once part of the file is out; the frame is
    // closed where it stands so the channel stays in step.
    if (m_file.error() != QFileDevice::NoError)
        Q_EMIT problem(u"%1 could not be read to the end (%2)"_s.arg(m_file.fileName(), m_file.errorString()));
    m_file.close();
    m_socket->write(frame::endMarker.toByteArray());
}
