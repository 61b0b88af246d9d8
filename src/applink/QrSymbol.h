#pragma once

#include <QByteArrayView>
#include <QImage>

// Our QR code renderer: the symbol for some bytes as a square black-on-white bitmap, the
// modules pure black (0) on white, nothing else black, drawn in memory.
namespace qr {

inline constexpr int bitmapSide = 400;

struct SymbolSettings
{
    int minimumVersion = 0; // 1..40, 0: the smallest that holds the text
    int errorCorrection = 0; // 0 L, 1 M, 2 Q, 3 and 4 H; lowered when the text does not fit
    double quietZone = 0.02; // white border on each side, as a share of the bitmap side
};

// A bitmapSide x bitmapSide picture in Format_Grayscale8. Modules are whole pixels, as large
// as the space inside the quiet zone allows, and the symbol is centred. Empty bytes give
// the symbol of the empty text; a text no symbol can hold gives an all-white picture.
QImage renderSymbol(QByteArrayView bytes, const SymbolSettings &settings);

} // namespace qr
