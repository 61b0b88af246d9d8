/*
 * Text-only parsers for what the PC sends. A command is recognised by a known token at its start.
 * Its arguments are split into CR LF lines or into a pair at the first separator. An upload
 * announcement combines both: each line is a pair made of a frame length and a phone path.
 */
#include "PeerRequests.h"

#include "protocol/Messages.h"
#include "wire/Frame.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace peer {

namespace {
// Every request the PC sends to the phone.
constexpr std::array acceptedTokens {
    msg::expandDir,
    msg::copyToPhone,
    msg::copyToPc,
    msg::cutToPc,
    msg::cutDone,
    msg::thumbnails,
    msg::continueSending,
    msg::deletePhoneFiles,
    msg::deletePhoneDirs,
    msg::newFolder,
    msg::localMove,
    msg::rename,
    msg::text,
    msg::disconnect,
};

bool allDigits(QStringView text)
{
    // Only ASCII 0–9 counts, so "+12", " 12" and other scripts' digits are refused; the empty text
    // is refused too.
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; });
}
} // namespace

QHostAddress announcedAddress(QStringView datagramText)
{
    if (!datagramText.startsWith(msg::announce))
        return {};
    const QString addressText = datagramText.sliced(msg::announce.size()).trimmed().toString();
    QHostAddress address;
    // An IPv6 address parses but is refused.
    if (!address.setAddress(addressText) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return {};
    return address;
}

std::optional<Command> parseCommand(QStringView message)
{
    // The first matching token in the array order wins, so a token that begins another token must
    // come after it.
    for (QStringView token : acceptedTokens) {
        if (message.startsWith(token))
            return Command { token, message.sliced(token.size()).toString() };
    }
    return std::nullopt;
}

QStringList splitLines(QStringView arguments)
{
    QStringList lines;
    // Splitting the empty text would give one empty item, not none.
    if (arguments.isEmpty())
        return lines;
    for (QStringView line : arguments.split(msg::lineSeparator))
        lines.append(line.toString());
    return lines;
}

std::optional<std::pair<QString, QString>> splitPair(QStringView arguments)
{
    // Later separators stay in the right part: "a|*|b|*|c" gives "a" and "b|*|c".
    const qsizetype at = arguments.indexOf(msg::pairSeparator);
    if (at < 0)
        return std::nullopt;
    return std::pair { arguments.first(at).toString(), arguments.sliced(at + msg::pairSeparator.size()).toString() };
}

UploadAnnouncement parseUploadAnnouncement(QStringView arguments)
{
    UploadAnnouncement result;
    const QStringList lines = splitLines(arguments);
    if (lines.isEmpty()) {
        result.error = u"an upload announcement without lines"_s;
        return result;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto pair = splitPair(lines[i]);
        bool ok = false;
        // toLongLong leaves ok false on overflow. A line without a pair never reaches it, since ok
        // stays false.
        const qint64 length = pair && allDigits(pair->first) ? pair->first.toLongLong(&ok) : 0;
        // One bad line refuses the whole announcement; the lines taken so far are discarded.
        if (!ok || length < frame::overhead) {
            result.lines.clear();
            result.error = u"upload line %1 has no usable frame length: %2"_s.arg(i + 1).arg(lines[i]);
            return result;
        }
        result.lines.append({ length, pair->second });
    }
    return result;
}

} // namespace peer
