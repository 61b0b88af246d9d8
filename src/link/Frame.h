#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// A frame is start marker, payload, end marker; there is no length field, so the end
// marker at the end of a delivery is what closes a frame.
namespace frame {

inline constexpr QByteArrayView startMarker { "\x01\x01\x01\x01", 4 };
inline constexpr QByteArrayView endMarker { "\x02\x02\x02\x02\x03\x03\x03\x03", 8 };
inline constexpr qsizetype overhead = startMarker.size() + endMarker.size();

QByteArray build(QByteArrayView payload);

// Appends the received bytes to the channel buffer. When the buffer now ends with the
// end marker the frame is complete: the buffer is emptied and the payload returned
// (the first four bytes are dropped whatever they are). Otherwise the bytes wait.
std::optional<QByteArray> takeFrame(QByteArray &buffer, QByteArrayView received);

// An accumulation taken by takeFrame may hold several whole frames when they arrived in
// one delivery. Message text never contains the marker bytes, so the command channel
// splits at each end marker and drops the start marker of each following frame.
QList<QByteArray> splitMessages(QByteArrayView accumulation);

} // namespace frame
