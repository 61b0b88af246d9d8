#include "BoundedWrite.h"

#include "PhoneLink.h"

#include <QTcpSocket>

namespace boundedWrite {

void write(QTcpSocket &socket, QByteArrayView bytes)
{
    if (socket.bytesToWrite() > maxUnsentBytes)
        return; // already on its way out
    socket.write(bytes.data(), bytes.size());
    if (socket.bytesToWrite() > maxUnsentBytes) {
        qCDebug(lcLink) << "dropped a client that reads nothing:" << addressText(socket);
        // Later, not inside the send: the leaving reaches every subsystem, and the one
        // sending may be in the middle of its own state.
        QMetaObject::invokeMethod(&socket, &QTcpSocket::abort, Qt::QueuedConnection);
    }
}

} // namespace boundedWrite
