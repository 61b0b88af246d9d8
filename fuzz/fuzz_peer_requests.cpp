// Feeds arbitrary text to the phone peer's parsers of what the PC sends: the announce
// datagram and the command arguments. None may crash, and an upload announcement is
// either refused or gives lengths that can carry a frame.
#include "PeerRequests.h"

#include "link/Frame.h"
#include "link/GbkCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto text = gbk::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!text)
        return 0;
    peer::announcedAddress(*text);
    if (const auto command = peer::parseCommand(*text)) {
        peer::splitLines(command->arguments);
        peer::splitPair(command->arguments);
        const peer::UploadAnnouncement upload = peer::parseUploadAnnouncement(command->arguments);
        if (upload.error.isEmpty() == upload.lines.isEmpty())
            std::abort();
        for (const peer::UploadLine &line : upload.lines) {
            if (line.frameLength < frame::overhead)
                std::abort();
        }
    }
    return 0;
}
