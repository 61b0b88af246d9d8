#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Everything on the wire and in set.ini is GBK (code page 936). This is the one place
// that knows it, so a port only has to swap these functions.
namespace gbk {

// Strict decode: nullopt when the bytes are not valid GBK (including a lone lead byte
// at the end), so invalid input is seen instead of silently swallowed.
std::optional<QString> decode(QByteArrayView bytes);

// Lenient decode for display: invalid sequences become U+FFFD.
QString decodeLossy(QByteArrayView bytes);

// nullopt when some character has no GBK form; a name altered on the way would
// reach the phone as a different name.
std::optional<QByteArray> encode(QStringView text);

// For texts the program composes itself (tokens, numbers, paths it already checked).
QByteArray encodeLossy(QStringView text);

bool canEncode(QStringView text);

} // namespace gbk
