#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// The QR picture of the download window: the symbol of a link, cut to the symbol itself
// (no quiet zone) so that it fills the picture box.
namespace qr {

inline constexpr qsizetype maxLinkBytes = 2400;

// The settings of the picture, each clamped to its range; absent ones take their default.
struct PictureSettings
{
    std::optional<int> first; // 0..40, default 0: the symbol's minimum version
    std::optional<int> second; // 0..4, default 0: its error-correction level
    std::optional<double> third; // 0.02..0.26, default 0.02: its quiet zone
};

// What goes into the symbol: the link's first maxLinkBytes bytes in GBK (never half a
// character), as UTF-8.
QByteArray symbolText(const QString &link);

// Finds the symbol in a bitmap and returns it alone: the top-left corner is the first
// black pixel scanning column by column from the left, each column from the top; the
// side is the largest i for which the pixels i-1 to the right of the corner and i-1
// below it are both black. A null image when there is no black pixel.
QImage cropSymbol(const QImage &bitmap);

// The cropped symbol of the link.
QImage picture(const QString &link, const PictureSettings &settings = {});

} // namespace qr
