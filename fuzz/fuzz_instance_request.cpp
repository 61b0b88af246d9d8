// Feeds arbitrary bytes to the reading of a request from a copy started later. Any local
// program of the user may connect: reading must not crash, a send request read back is
// the one its paths make, and no shorter part of it passes for a whole request.
#include "platform/InstanceRequest.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    using Kind = instanceRequest::Request::Kind;
    const instanceRequest::Request request = instanceRequest::parse(bytes);
    if (request.kind == Kind::raise && !bytes.startsWith(instanceRequest::raiseRequest()))
        std::abort();
    if (request.kind != Kind::send)
        return 0;
    const QByteArray written = instanceRequest::sendRequest(request.paths);
    if (written.isEmpty() || !bytes.startsWith(written))
        std::abort();
    for (qsizetype cut : { qsizetype(0), written.size() / 2, written.size() - 1 }) {
        if (instanceRequest::parse(QByteArrayView(written).first(cut)).kind != Kind::incomplete)
            std::abort();
    }
    return 0;
}
