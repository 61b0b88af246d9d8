#include "GbkCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {

namespace {
constexpr const char *codecName = "GBK";

// The byte shapes of GBK characters: ASCII, or a lead byte 81-FE and a trail byte 40-7E
// or 80-FE. The converter also lets 80 and FF through as single bytes, and A0A0, which
// no GBK character uses; the strict functions refuse them. The length of the character
// at i, or 0 when the bytes there are no character.
qsizetype characterLength(QByteArrayView bytes, qsizetype i)
{
    const auto lead = quint8(bytes[i]);
    if (lead < 0x80)
        return 1;
    if (lead == 0x80 || lead == 0xFF || i + 1 == bytes.size())
        return 0;
    const auto trail = quint8(bytes[i + 1]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF || (lead == 0xA0 && trail == 0xA0))
        return 0;
    return 2;
}

bool wellFormed(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = characterLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}
} // namespace

std::optional<QString> decode(QByteArrayView bytes)
{
    if (!wellFormed(bytes))
        return std::nullopt;
    // Stateless: a trailing half character is an error, not something kept for later.
    QStringDecoder decoder(codecName, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString decodeLossy(QByteArrayView bytes)
{
    QStringDecoder decoder(codecName, QStringConverter::Flag::Stateless);
    QString text;
    // Runs of characters are decoded whole; each byte that starts no character shows as
    // one replacement character, and what follows it is read afresh.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = characterLength(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += decoder.decode(bytes.sliced(runStart, i - runStart));
        text += QChar::ReplacementCharacter;
        runStart = ++i;
    }
    text += decoder.decode(bytes.sliced(runStart));
    return text;
}

std::optional<QByteArray> encode(QStringView text)
{
    QStringEncoder encoder(codecName, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    // What the strict decoder would refuse is no GBK form either.
    if (encoder.hasError() || !wellFormed(bytes))
        return std::nullopt;
    return bytes;
}

QByteArray encodeLossy(QStringView text)
{
    QStringEncoder encoder(codecName, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

bool canEncode(QStringView text)
{
    return encode(text).has_value();
}

} // namespace gbk
