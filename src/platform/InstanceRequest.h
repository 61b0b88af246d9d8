#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// What a copy started later sends the running copy over the single-instance socket, one
// request per connection; anything else is dropped.
namespace instanceRequest {

// Show the window.
constexpr char raiseLine[] = "raise\n";
// Show it and send files: this line, then each path in UTF-8 ended by a NUL, and one more
// NUL (an empty path) after the last. Paths may hold any other character.
constexpr char sendLine[] = "send\n";
// A request longer than this is dropped unread: a few thousand long paths fit.
constexpr qsizetype maxBytes = 4 << 20;

struct Request
{
    enum class Kind { incomplete, bad, raise, send };
    Kind kind = Kind::incomplete;
    QStringList paths; // as written; send only
};

// The request at the start of bytes, the bytes a connection has sent so far.
Request parse(QByteArrayView bytes);
QByteArray raiseRequest();
// The send request for paths; empty when it would be longer than maxBytes.
QByteArray sendRequest(const QStringList &paths);
// Whether a send may take path: the clean absolute path of an existing file or folder on
// this machine, not a device, a pipe or a network share. Reads the disk.
bool sendablePath(const QString &path);

} // namespace instanceRequest
