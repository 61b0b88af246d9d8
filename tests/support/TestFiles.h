#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

namespace testing {

// The bytes of the file at path; "(unreadable)" when it cannot be read.
QByteArray readFile(const QString &path);

// Writes content to path, replacing what was there; false when it could not.
bool writeFile(const QString &path, const QByteArray &content = {});

// size bytes followed by the frame's end marker, holding the marker at the ends of 64 KiB
// blocks too, where deliveries tend to end: a receiver that looks for the marker instead
// of counting the listed size cuts such a file short.
QByteArray markedContent(qsizetype size, char seed);

// A PNG picture of size, filled with one colour: what a phone's thumbnail frame holds.
QByteArray pngPicture(QSize size, const QColor &colour = Qt::darkCyan);

} // namespace testing
