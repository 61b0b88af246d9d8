/*
 * Draws a QR symbol for some bytes into a fixed-size white grayscale bitmap. encode wraps
 * libqrencode and hands back an owning pointer, so each returned symbol is freed on every path.
 * renderSymbol clamps the settings and encodes at the asked error-correction level. If that fails
 * it tries each lower level in turn, then scales the module grid to whole pixels and centres it.
 */
#include "QrSymbol.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qr {

namespace {

// One deleter serves both libqrencode types; overload resolution picks the matching free function
// for each unique_ptr.
struct CodeDeleter
{
    void operator()(QRcode *code) const { QRcode_free(code); }
    void operator()(QRinput *input) const { QRinput_free(input); }
};
using Code = std::unique_ptr<QRcode, CodeDeleter>;

// Indexed by SymbolSettings::errorCorrection after clamping to 0..3, so a setting of 4 also lands
// on H.
constexpr QRecLevel levels[] = { QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H };
constexpr int maxVersion = 40;

Code encode(QByteArrayView bytes, int version, QRecLevel level)
{
    if (bytes.isEmpty()) {
        // libqrencode refuses an empty string, but a symbol with no data is valid.
        std::unique_ptr<QRinput, CodeDeleter> input(QRinput_new2(version, level));
        // A null input gives a null Code, which renderSymbol treats like any failed encoding.
        return Code(input ? QRcode_encodeInput(input.get()) : nullptr);
    }
    // NUL-terminated copy: the encoder takes a C string and picks the best mode per segment.
    const QByteArray text = bytes.toByteArray();
    // The final 1 asks for case-sensitive encoding, so letters are not folded to upper case.
    return Code(QRcode_encodeString(text.constData(), version, level, QR_MODE_8, 1));
}

} // namespace

QImage renderSymbol(QByteArrayView bytes, const SymbolSettings &settings)
{
    QImage bitmap(bitmapSide, bitmapSide, QImage::Format_Grayscale8);
    bitmap.fill(255);

    const int version = std::clamp(settings.minimumVersion, 0, maxVersion);
    int level = std::clamp(settings.errorCorrection, 0, int(std::size(levels)) - 1);
    Code code = encode(bytes, version, levels[level]);
    // A long link still gets a symbol: less error correction before none at all.
    while (!code && level > 0)
        code = encode(bytes, version, levels[--level]);
    // Even level L could not hold the bytes: the bitmap stays all white.
    if (!code)
        return bitmap;

    const int modules = code->width;
    // With the default 0.02 the border is 8 pixels. For a 21-module symbol that leaves (400 - 16)
    // / 21 = 18 pixels per module, and origin = (400 - 378) / 2 = 11.
    const int border = int(std::lround(std::clamp(settings.quietZone, 0.0, 0.5) * bitmapSide));
    const int pixelsPerModule = std::max(1, (bitmapSide - 2 * border) / modules);
    const int origin = std::max(0, (bitmapSide - modules * pixelsPerModule) / 2);
    for (int my = 0; my < modules; ++my) {
        for (int mx = 0; mx < modules; ++mx) {
            // libqrencode marks a dark module with bit 0 of its byte; the other bits are ignored
            // here.
            if (!(code->data[my * modules + mx] & 1))
                continue;
            for (int dy = 0; dy < pixelsPerModule; ++dy) {
                const int y = origin + my * pixelsPerModule + dy;
                // The row and column limits keep every write inside the bitmap, whatever size the
                // modules and origin come out to.
                if (y >= bitmapSide)
                    break;
                uchar *line = bitmap.scanLine(y);
                const int x0 = origin + mx * pixelsPerModule;
                std::fill(line + std::min(x0, bitmapSide), line + std::min(x0 + pixelsPerModule, bitmapSide), uchar(0));
            }
        }
    }
    return bitmap;
}

} // namespace qr
