/*
 * Makes and reads the byte contents that tests compare against: files on disk, seeded random
 * bytes, command frames built as the link builds them, content laced with the frame end marker,
 * and small PNG pictures.
 */
#include "TestFiles.h"

#include "wire/Frame.h"
#include "wire/GbkCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

namespace testing {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
        && file.write(content) == content.size();
}

QByteArray randomBytes(qsizetype size, QRandomGenerator &rng)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Whole 32-bit words are filled at once and the remaining 0 to 3 bytes one at a time; for size
    // 10, two words fill bytes 0 to 7 and the loop fills bytes 8 and 9.
    const qsizetype words = size / qsizetype(sizeof(quint32));
    rng.fillRange(reinterpret_cast<quint32 *>(bytes.data()), words);
    for (qsizetype i = words * qsizetype(sizeof(quint32)); i < size; ++i)
        bytes[i] = char(rng.bounded(256));
    return bytes;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator rng(seed);
    return randomBytes(size, rng);
}

QByteArray commandFrame(QStringView text)
{
    return frame::build(gbk::encodeLossy(text));
}

QByteArray commandFrames(const QStringList &texts)
{
    QByteArray bytes;
    for (const QString &text : texts)
        bytes += commandFrame(text);
    return bytes;
}

QByteArray markedContent(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + seed);
    const QByteArray marker = frame::endMarker.toByteArray();
    // For size 131072 the marker ends at bytes 65536 and 131072, and one more copy is then
    // appended after the content.
    for (qsizetype end = 64 * 1024; end <= size; end += 64 * 1024)
        bytes.replace(end - marker.size(), marker.size(), marker);
    return bytes.append(marker);
}

QByteArray pngPicture(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace testing
