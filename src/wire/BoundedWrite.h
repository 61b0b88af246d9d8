#pragma once

#include <QByteArrayView>

class QTcpSocket;

// The one write path to a TCP peer: a peer that stops reading cannot make us buffer
// without bound.
namespace boundedWrite {

// A client the peer does not read from is dropped once this much waits unsent.
inline constexpr qint64 maxUnsentBytes = 4 * 1024 * 1024;

// Writes unless maxUnsentBytes already wait; beyond them the socket is aborted.
void write(QTcpSocket &socket, QByteArrayView bytes);

} // namespace boundedWrite
