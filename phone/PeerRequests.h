#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Pure parsers for what the PC sends the phone: the announce datagram and the arguments
// of the command messages. Nothing here touches a socket or the disk.
namespace peer {

// The PC's address from an announce datagram ("电脑端|" + dotted IPv4 address); a null
// address when the text is anything else.
QHostAddress announcedAddress(QStringView datagramText);

// A command message split into its token and the arguments that follow it.
struct Command
{
    QStringView token; // one of the msg:: tokens the phone accepts
    QString arguments;
};

// The PC always puts the token first; a message that does not begin with a token the
// phone understands is refused rather than searched for tokens further in.
std::optional<Command> parseCommand(QStringView message);

// CR LF-separated list items; an empty argument text is an empty list.
QStringList splitLines(QStringView arguments);

// "left|*|right", split at the first pair separator.
std::optional<std::pair<QString, QString>> splitPair(QStringView arguments);

// One line of an upload announcement: the frame length the data channel will carry
// (file size + 12) and where the file goes.
struct UploadLine
{
    qint64 frameLength = 0;
    QString phonePath;
};

// Every line must carry a usable length, or the frames that follow cannot be told apart:
// then the whole announcement is refused with the reason in `error`.
struct UploadAnnouncement
{
    QList<UploadLine> lines;
    QString error;
};

UploadAnnouncement parseUploadAnnouncement(QStringView arguments);

} // namespace peer
