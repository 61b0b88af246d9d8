#include "QrPicture.h"

#include "QrSymbol.h"
#include "wire/GbkCodec.h"

#include <algorithm>

namespace qr {

namespace {
constexpr int maxFirst = 40;
constexpr int maxSecond = 4;
constexpr double minThird = 0.02;
constexpr double maxThird = 0.26;
} // namespace

QByteArray symbolText(const QString &link)
{
    QByteArray bytes = gbk::encodeLossy(link);
    if (bytes.size() > maxLinkBytes) {
        bytes.truncate(maxLinkBytes);
        // The cut may fall inside a two-byte character; its lead byte alone means nothing.
        if (!gbk::decode(bytes))
            bytes.chop(1);
    }
    return gbk::decodeLossy(bytes).toUtf8();
}

QImage cropSymbol(const QImage &bitmap)
{
    const QImage gray = bitmap.convertToFormat(QImage::Format_Grayscale8);
    const int width = gray.width();
    const int height = gray.height();
    const auto black = [&gray](int x, int y) { return gray.constScanLine(y)[x] == 0; };

    int cornerX = 0;
    int cornerY = 0;
    bool found = false;
    for (int x = 0; x < width && !found; ++x) {
        for (int y = 0; y < height && !found; ++y) {
            if (black(x, y)) {
                cornerX = x;
                cornerY = y;
                found = true;
            }
        }
    }
    if (!found)
        return {};

    // The top edge of the top-right finder and the left edge of the bottom-left finder
    // are black, so the last i where both are black is the symbol's width.
    int side = 0;
    const int steps = std::min(width - cornerX, height - cornerY);
    for (int i = 1; i <= steps; ++i) {
        if (black(cornerX + i - 1, cornerY) && black(cornerX, cornerY + i - 1))
            side = i;
    }
    return gray.copy(cornerX, cornerY, side, side);
}

QImage picture(const QString &link, const PictureSettings &settings)
{
    SymbolSettings symbol;
    symbol.minimumVersion = std::clamp(settings.first.value_or(0), 0, maxFirst);
    symbol.errorCorrection = std::clamp(settings.second.value_or(0), 0, maxSecond);
    symbol.quietZone = std::clamp(settings.third.value_or(minThird), minThird, maxThird);
    return cropSymbol(renderSymbol(symbolText(link), symbol));
}

} // namespace qr
