// Feeds arbitrary data-channel streams to the data-frame reader, cut into deliveries of
// random lengths, with and without a known file size. Whatever the bytes, every frame
// taken must release exactly the bytes between its markers, an open frame must have
// released exactly its bytes but the start marker and the last 8 (which may be its end
// marker), and no delivery may be consumed beyond its end. Where a frame of known size
// may have ended short of it, the seed decides whether the stream went quiet there (the
// frame is ended early) or goes on.
#include "wire/DataFrame.h"
#include "wire/Frame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // First byte: the seed of the cuts and whether the size is known; next two: the size.
    quint32 seed = data[0];
    const qint64 contentSize = (data[0] & 1) ? qint64(data[1]) | qint64(data[2]) << 8 : -1;
    const QByteArrayView stream(reinterpret_cast<const char *>(data) + 3, qsizetype(size) - 3);

    dataFrame::Cursor cursor { 0, contentSize, {} };
    qsizetype frameStart = 0; // where in the stream the current frame began
    QByteArray content; // what the current frame has released so far
    bool mismatched = false; // the known size proved wrong somewhere in this frame
    qsizetype at = 0;
    // Checks the frame that ended at `at` and starts the next one there.
    const auto frameEnded = [&] {
        const qsizetype frameLength = at - frameStart;
        if (frameLength < frame::endMarker.size()
            || stream.sliced(at - frame::endMarker.size(), frame::endMarker.size()) != frame::endMarker)
            std::abort();
        const qsizetype between = std::max<qsizetype>(0, frameLength - frame::overhead);
        if (content != stream.sliced(frameStart + frame::startMarker.size(), between))
            std::abort();
        if (!mismatched && contentSize >= 0 && between != contentSize)
            std::abort();
        frameStart = at;
        content.clear();
        mismatched = false;
        cursor = dataFrame::Cursor { 0, contentSize, {} };
    };
    while (at < stream.size()) {
        seed = seed * 1664525u + 1013904223u;
        const qsizetype length = std::min(stream.size() - at, qsizetype((seed >> 20) & 1023));
        const QByteArrayView delivery = stream.sliced(at, length);
        const dataFrame::Step step = dataFrame::read(cursor, delivery);
        if (step.consumed < 0 || step.consumed > delivery.size())
            std::abort();
        if (step.status == dataFrame::Status::incomplete && step.consumed != delivery.size())
            std::abort();
        content.append(step.content.held).append(step.content.delivered);
        mismatched = mismatched || step.sizeMismatch;
        at += step.consumed;
        if (step.status == dataFrame::Status::complete) {
            frameEnded();
            continue;
        }
        cursor = step.next;
        const qsizetype released = std::max<qsizetype>(0, at - frameStart - frame::overhead);
        if (cursor.seen != at - frameStart
            || (released > 0 ? content != stream.sliced(frameStart + frame::startMarker.size(), released)
                             : !content.isEmpty()))
            std::abort();
        if (!dataFrame::mayHaveEndedEarly(cursor)) {
            if (dataFrame::endEarly(cursor).status != dataFrame::Status::incomplete)
                std::abort();
            continue;
        }
        if (contentSize < 0 || released >= contentSize)
            std::abort();
        if ((seed >> 8) & 1) {
            const dataFrame::Step end = dataFrame::endEarly(cursor);
            if (end.status != dataFrame::Status::complete || !end.sizeMismatch || end.consumed != 0
                || !end.content.held.isEmpty() || !end.content.delivered.isEmpty())
                std::abort();
            mismatched = true;
            frameEnded();
        }
    }
    return 0;
}
