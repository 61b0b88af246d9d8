/*
 * Builds frames and pulls payloads out of received bytes: takeFrame accumulates until the buffer
 * ends with the end marker, and splitMessages cuts such an accumulation into its messages.
 */
#include "Frame.h"

namespace frame {

QByteArray build(QByteArrayView payload)
{
    QByteArray bytes;
    bytes.reserve(payload.size() + overhead);
    bytes.append(startMarker).append(payload).append(endMarker);
    return bytes;
}

std::optional<QByteArray> takeFrame(QByteArray &buffer, QByteArrayView received)
{
    buffer.append(received);
    if (!buffer.endsWith(endMarker))
        return std::nullopt;
    // The clamp keeps a short buffer from giving a negative length: the 8-byte end marker alone
    // gives 8 - 12, clamped to 0, so the payload is empty.
    const qsizetype payloadSize = std::max<qsizetype>(0, buffer.size() - overhead);
    QByteArray payload = buffer.mid(startMarker.size(), payloadSize);
    buffer.clear();
    return payload;
}

QList<QByteArray> splitMessages(QByteArrayView accumulation)
{
    QList<QByteArray> messages;
    qsizetype from = 0;
    while (true) {
        const qsizetype end = accumulation.indexOf(endMarker, from);
        if (end < 0) {
            messages.append(accumulation.sliced(from).toByteArray());
            return messages;
        }
        messages.append(accumulation.sliced(from, end - from).toByteArray());
        // Skips the 8-byte end marker and the next frame's 4-byte start marker; when the input
        // ends with an end marker, from lands at the end and an empty last message is added.
        from = std::min(end + endMarker.size() + startMarker.size(), accumulation.size());
    }
}

} // namespace frame
