#include "DataFrame.h"

#include "Frame.h"

#include <algorithm>

namespace dataFrame {

namespace {

constexpr qint64 headerSize = frame::startMarker.size();
constexpr qint64 trailerSize = frame::endMarker.size();

// The marker rule: the whole delivery belongs to the frame, and the frame is complete
// when the stream now ends with the end marker. File bytes are positions 4 up to 8 before
// the end; the last 8 are held back because they may turn out to be the marker.
Step readByMarker(const Cursor &cursor, QByteArrayView delivery)
{
    const qint64 before = cursor.seen;
    const qint64 after = before + delivery.size();
    // held covers the positions [before - held.size(), before).
    QByteArray tail = cursor.held;
    tail.append(delivery);
    const qint64 tailStart = before - cursor.held.size();
    const qint64 releasedUpTo = std::max(headerSize, before - trailerSize);
    const qint64 releaseUpTo = std::max(headerSize, after - trailerSize);

    Step step;
    step.consumed = delivery.size();
    if (releaseUpTo > releasedUpTo)
        step.content = tail.sliced(releasedUpTo - tailStart, releaseUpTo - releasedUpTo);
    const qint64 keep = std::min(trailerSize, after);
    if (after >= trailerSize && tail.endsWith(frame::endMarker)) {
        step.status = Status::complete;
        return step;
    }
    step.next = Cursor { after, -1, tail.right(keep) };
    return step;
}

} // namespace

Step read(const Cursor &cursor, QByteArrayView delivery)
{
    if (cursor.contentSize < 0)
        return readByMarker(cursor, delivery);

    const qint64 contentEnd = headerSize + cursor.contentSize;
    const qint64 frameEnd = contentEnd + trailerSize;
    const qint64 before = cursor.seen;
    const qsizetype taken = qsizetype(std::min<qint64>(delivery.size(), frameEnd - before));
    const qint64 after = before + taken;

    Step step;
    // File bytes: the part of [before, after) inside [headerSize, contentEnd).
    const qint64 contentFrom = std::clamp(before, headerSize, contentEnd);
    const qint64 contentTo = std::clamp(after, headerSize, contentEnd);
    if (contentTo > contentFrom)
        step.content = delivery.sliced(contentFrom - before, contentTo - contentFrom).toByteArray();
    // Marker bytes: the part inside [contentEnd, frameEnd), held until all 8 are in.
    Cursor next { after, cursor.contentSize, cursor.held };
    const qint64 markerFrom = std::max(before, contentEnd);
    if (after > markerFrom)
        next.held.append(delivery.sliced(markerFrom - before, after - markerFrom));
    step.consumed = taken;

    if (after < frameEnd) {
        step.next = next;
        return step;
    }
    if (next.held == frame::endMarker) {
        step.status = Status::complete;
        return step;
    }
    // The size was wrong: the held bytes are file bytes after all, and the marker rule
    // reads on from here with the rest of this delivery.
    next.contentSize = -1;
    Step rest = readByMarker(next, delivery.sliced(taken));
    rest.content.prepend(step.content);
    rest.consumed += taken;
    rest.sizeMismatch = true;
    return rest;
}

} // namespace dataFrame
