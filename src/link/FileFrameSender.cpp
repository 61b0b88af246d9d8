#include "FileFrameSender.h"

#include "Frame.h"
#include "PhoneLink.h"

#include <QTcpSocket>

namespace {
void writeView(QTcpSocket &socket, QByteArrayView bytes)
{
    socket.write(bytes.data(), bytes.size());
}
} // namespace

FileFrameSender::FileFrameSender(PhoneLink &link, QObject *parent)
    : QObject(parent)
    , m_link(link)
{
}

void FileFrameSender::send(const QString &path)
{
    m_queue.enqueue(path);
    startNext();
}

void FileFrameSender::startNext()
{
    // A loop rather than recursion, so a long run of unreadable files cannot deepen the
    // stack; a send() from a fileSent() receiver joins the queue this loop is draining.
    if (m_starting)
        return;
    m_starting = true;
    while (!m_socket && !m_queue.isEmpty()) {
        const QString path = m_queue.head();
        QTcpSocket *socket = m_link.dataClient();
        if (!socket) {
            qCDebug(lcLink) << "no data client for" << path;
            m_queue.dequeue();
            Q_EMIT fileSent(path, false);
            continue;
        }
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            // The phone expects a frame for every announced file; it gets an empty one.
            qCDebug(lcLink) << "cannot read" << path << m_file.errorString();
            socket->write(frame::build({}));
            m_queue.dequeue();
            Q_EMIT fileSent(path, false);
            continue;
        }
        m_socket = socket;
        m_pacing = connect(socket, &QTcpSocket::bytesWritten, this, &FileFrameSender::pump);
        m_leaving = connect(socket, &QTcpSocket::disconnected, this, [this] { finish(false); });
        writeView(*socket, frame::startMarker);
        pump();
    }
    m_starting = false;
}

void FileFrameSender::pump()
{
    while (m_socket && m_socket->bytesToWrite() < maxPendingBytes) {
        if (m_file.atEnd()) {
            writeView(*m_socket, frame::endMarker);
            finish(true);
            return;
        }
        const QByteArray chunk = m_file.read(chunkSize);
        if (chunk.isEmpty()) {
            // Reading stopped early: close the frame so the phone's framing stays in step.
            qCDebug(lcLink) << "reading stopped in" << m_file.fileName() << m_file.errorString();
            writeView(*m_socket, frame::endMarker);
            finish(false);
            return;
        }
        m_socket->write(chunk);
    }
}

void FileFrameSender::finish(bool complete)
{
    disconnect(m_pacing);
    disconnect(m_leaving);
    m_file.close();
    m_socket = nullptr;
    const QString path = m_queue.dequeue();
    Q_EMIT fileSent(path, complete);
    startNext();
}
