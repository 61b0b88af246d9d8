#include "TestFiles.h"

#include "wire/Frame.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace testing {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray markedContent(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + seed);
    const QByteArray marker = frame::endMarker.toByteArray();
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
