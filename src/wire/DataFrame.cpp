#include "DataFrame.h"

#include "Frame.h"

#include <algorithm>

namespace dataFrame {

namespace {

constexpr qint64 headerSize = frame::startMarker.size();
constexpr qint64 trailerSize = frame::endMarker.size();

// The last bytes of held followed by more, as many as the end marker has (fewer while
// the stream is shorter).
QByteArray lastBytes(QByteArrayView held, QByteArrayView more)
{
    if (more.size() >= trailerSize)
        return more.last(trailerSize).toByteArray();
    QByteArray last = held.last(std::min<qsizetype>(held.size(), trailerSize - more.size())).toByteArray();
    last.append(more);
    return last;
}

// The stream positions [from, to) as views: those before the delivery lie in the bytes
// the cursor held, which end where the delivery begins.
Content contentAt(const Cursor &cursor, QByteArrayView delivery, qint64 from, qint64 to)
{
    Content content;
    const qint64 before = cursor.seen;
    const qint64 heldFrom = before - cursor.held.size();
    const qint64 heldTo = std::min(to, before);
    if (from < heldTo)
        content.held = QByteArrayView(cursor.held).sliced(from - heldFrom, heldTo - from);
    const qint64 deliveredFrom = std::max(from, before);
    if (deliveredFrom < to)
        content.delivered = delivery.sliced(deliveredFrom - before, to - deliveredFrom);
    return content;
}

// The marker rule over more, which follows stream position from where held (the last
// bytes before it) were seen: file bytes are known up to the last 8 of the stream, and
// the frame is complete when those are the end marker.
struct ByMarker
{
    qint64 knownUpTo = 0;
    QByteArray held;
    bool complete = false;
};

ByMarker byMarker(qint64 from, QByteArrayView held, QByteArrayView more)
{
    ByMarker result;
    result.knownUpTo = std::max(headerSize, from + more.size() - trailerSize);
    result.held = lastBytes(held, more);
    result.complete = result.held == frame::endMarker;
    return result;
}

// Ends step by the marker rule's verdict; after is the stream position it reached.
void conclude(Step &step, ByMarker &&marker, qint64 after)
{
    if (marker.complete)
        step.status = Status::complete;
    else
        step.next = Cursor { after, -1, std::move(marker.held) };
}

} // namespace

Step read(const Cursor &cursor, QByteArrayView delivery)
{
    const qint64 before = cursor.seen;
    const qint64 deliveryEnd = before + delivery.size();
    // Everything before the bytes the cursor holds has been released.
    const qint64 releasedUpTo = std::max(headerSize, before - trailerSize);
    Step step;
    if (cursor.contentSize < 0) {
        ByMarker marker = byMarker(before, cursor.held, delivery);
        step.content = contentAt(cursor, delivery, releasedUpTo, marker.knownUpTo);
        step.consumed = delivery.size();
        conclude(step, std::move(marker), deliveryEnd);
        return step;
    }

    const qint64 frameEnd = headerSize + cursor.contentSize + trailerSize;
    step.consumed = qsizetype(std::min(deliveryEnd, frameEnd) - before);
    const qint64 after = before + step.consumed;
    // The last 8 bytes are held as the marker rule holds them: short of the frame's
    // length they may be an end marker that came early. At the length, what the marker
    // rule knows to be file bytes is exactly the file's.
    ByMarker marker = byMarker(before, cursor.held, delivery.first(step.consumed));
    if (after < frameEnd) {
        step.content = contentAt(cursor, delivery, releasedUpTo, marker.knownUpTo);
        step.next = Cursor { after, cursor.contentSize, std::move(marker.held) };
        return step;
    }
    if (marker.complete) {
        step.content = contentAt(cursor, delivery, releasedUpTo, marker.knownUpTo);
        step.status = Status::complete;
        return step;
    }
    // The size was wrong: the marker bytes are file bytes after all, and the marker rule
    // reads on from the frame's expected end with the rest of this delivery.
    ByMarker byRule = byMarker(frameEnd, marker.held, delivery.sliced(step.consumed));
    step.content = contentAt(cursor, delivery, releasedUpTo, byRule.knownUpTo);
    step.consumed = delivery.size();
    step.sizeMismatch = true;
    conclude(step, std::move(byRule), deliveryEnd);
    return step;
}

bool mayHaveEndedEarly(const Cursor &cursor)
{
    return cursor.contentSize >= 0 && cursor.seen >= headerSize + trailerSize
        && cursor.seen < headerSize + cursor.contentSize + trailerSize && cursor.held == frame::endMarker;
}

Step endEarly(const Cursor &cursor)
{
    Step step;
    if (!mayHaveEndedEarly(cursor)) {
        step.next = cursor;
        return step;
    }
    step.status = Status::complete;
    step.sizeMismatch = true;
    return step;
}

} // namespace dataFrame
