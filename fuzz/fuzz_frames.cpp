// Feeds arbitrary deliveries to the command-frame reader and the command decoder: every
// byte sequence from the network must be taken apart without a crash, however it is cut
// into deliveries the same frames must come out, and what goes out of a frame must be
// what went in.
#include "protocol/Messages.h"
#include "wire/CommandFrameReader.h"
#include "wire/Frame.h"
#include "wire/GbkCodec.h"

#include <cstdint>
#include <cstdlib>

namespace {
QByteArrayList readAll(CommandFrameReader &reader, QByteArrayView stream, quint32 seed)
{
    QByteArrayList payloads;
    while (!stream.isEmpty()) {
        // A small generator picks piece lengths from 0 to 31 bytes.
        seed = seed * 1664525u + 1013904223u;
        const qsizetype length = std::min(stream.size(), qsizetype((seed >> 24) & 31));
        const CommandFrameReader::Taken taken = reader.feed(stream.first(length));
        if (taken.overflowed)
            return payloads;
        payloads.append(taken.payloads);
        stream = stream.sliced(length);
    }
    return payloads;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const quint32 seed = size ? data[0] : 0;

    CommandFrameReader whole;
    const CommandFrameReader::Taken once = whole.feed(input);
    CommandFrameReader pieces;
    if (readAll(pieces, input, seed) != once.payloads || pieces.pendingSize() != whole.pendingSize())
        std::abort();
    for (const QByteArray &message : once.payloads) {
        if (const auto text = gbk::decode(message))
            msg::parseListing(*text);
    }

    // A tight bound: overflows anywhere in the stream must leave a usable reader.
    CommandFrameReader bounded(24);
    readAll(bounded, input, seed + 1);
    if (bounded.pendingSize() > 24)
        std::abort();

    if (!input.contains(frame::endMarker)) {
        CommandFrameReader roundTrip;
        if (roundTrip.feed(frame::build(input)).payloads != QByteArrayList { input.toByteArray() })
            std::abort();
    }
    return 0;
}
