// Feeds arbitrary response heads and bodies to the HTTP client's text rules: whatever a
// server sends must be read without a crash, and the merged cookie text must hold no
// item twice.
#include "applink/HttpRules.h"
#include "wire/GbkCodec.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first byte chooses where the head ends and the body begins.
    const qsizetype cut = size ? qsizetype(data[0]) % qsizetype(size) : 0;
    const http::ResponseHead head = http::readResponseHead(gbk::decodeLossy(input.first(cut)));
    http::bodyText(input.sliced(cut).toByteArray());

    QString cookies = gbk::decodeLossy(input.sliced(cut));
    QString newCookies = head.newCookies;
    const QStringList merged = http::mergeCookies(cookies, newCookies).split(u"; "_s);
    if (QSet<QString>(merged.begin(), merged.end()).size() != merged.size())
        std::abort();
    return 0;
}
