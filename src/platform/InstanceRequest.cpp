/*
 * Parses and builds single-instance requests: a raise line, or a send line followed by
 * NUL-terminated UTF-8 paths and one empty path. parse is called on the growing bytes of a
 * connection and reports incomplete until a whole request is there. sendablePath filters the paths
 * before they are used.
 */
#include "InstanceRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace instanceRequest {

Request parse(QByteArrayView bytes)
{
    // sizeof minus one drops the array's terminating NUL from the marker.
    const QByteArrayView raise(raiseLine, sizeof raiseLine - 1);
    const QByteArrayView send(sendLine, sizeof sendLine - 1);
    // The overflow is noted before truncating, so a send with no terminator inside maxBytes is bad
    // rather than left waiting.
    const bool beyondBound = bytes.size() > maxBytes;
    bytes = bytes.first(std::min(bytes.size(), maxBytes));
    if (bytes.startsWith(raise))
        return { Request::Kind::raise, {} };
    if (!bytes.startsWith(send)) {
        // Bytes that could still grow into a marker wait: "ra" is incomplete, while "xyz" is bad;
        // no bytes at all are incomplete.
        const bool prefix = raise.startsWith(bytes) || send.startsWith(bytes);
        return { prefix ? Request::Kind::incomplete : Request::Kind::bad, {} };
    }
    Request request { Request::Kind::send, {} };
    for (qsizetype start = send.size();;) {
        const qsizetype end = bytes.indexOf('\0', start);
        if (end < 0)
            return { beyondBound ? Request::Kind::bad : Request::Kind::incomplete, {} };
        // An empty path ends the request, and any bytes after it are ignored.
        if (end == start)
            return request;
        // A fresh stateless decoder for each path, so hasError refers to this path alone.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString path = utf8.decode(bytes.sliced(start, end - start));
        // One path with invalid UTF-8 rejects the whole request.
        if (utf8.hasError())
            return { Request::Kind::bad, {} };
        request.paths.append(path);
        start = end + 1;
    }
}

QByteArray raiseRequest()
{
    return QByteArray(raiseLine, sizeof raiseLine - 1);
}

QByteArray sendRequest(const QStringList &paths)
{
    QByteArray request(sendLine, sizeof sendLine - 1);
    for (const QString &path : paths) {
        request += path.toUtf8();
        request += '\0';
    }
    request += '\0';
    // Uses the same bound as parse, so a request built here is never refused there for its length.
    return request.size() > maxBytes ? QByteArray() : request;
}

bool sendablePath(const QString &path)
{
    const QString normal = QDir::fromNativeSeparators(path);
    // "//host/share" and Windows' "//./device" and "//?/" forms name no plain local entry.
    if (!QDir::isAbsolutePath(normal) || normal.startsWith(u"//"_s) || QDir::cleanPath(normal) != normal)
        return false;
    // Both follow links; neither holds for a device, a pipe or a socket.
    const QFileInfo entry(normal);
    return entry.isFile() || entry.isDir();
}

} // namespace instanceRequest
