/*
 * Converts between text and GBK bytes with Qt's string converters; decode and encode return
 * nothing when any character fails to convert, while the lossy forms return whatever the converter
 * produced.
 */
#include "GbkCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {

namespace {
constexpr const char *codecName = "GBK";
}

std::optional<QString> decode(QByteArrayView bytes)
{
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
    return decoder.decode(bytes);
}

std::optional<QByteArray> encode(QStringView text)
{
    // A new stateless converter on each call means nothing carries over from an earlier call.
    QStringEncoder encoder(codecName, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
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
    // Encodes the whole text only to test it, so the cost grows with the text's length.
    return encode(text).has_value();
}

} // namespace gbk
