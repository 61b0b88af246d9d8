// Feeds arbitrary deliveries to the frame assembler and the command decoder: every
// byte sequence from the network must be taken apart without a crash, and what goes
// out of a frame must be what went in.
#include "link/Frame.h"
#include "link/GbkCodec.h"
#include "link/Messages.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray buffer;
    // The first byte chooses where the input is cut into two deliveries.
    const qsizetype cut = size ? qsizetype(data[0]) % qsizetype(size) : 0;
    for (QByteArrayView piece : { input.first(cut), input.sliced(cut) }) {
        if (const auto payload = frame::takeFrame(buffer, piece)) {
            for (const QByteArray &message : frame::splitMessages(*payload)) {
                if (const auto text = gbk::decode(message))
                    msg::parseListing(*text);
            }
        }
    }
    QByteArray roundTrip;
    if (frame::takeFrame(roundTrip, frame::build(input)) != input.toByteArray())
        std::abort();
    return 0;
}
