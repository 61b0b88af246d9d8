#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

class QRandomGenerator;

namespace testing {

// The bytes of the file at path; "(unreadable)" when it cannot be read.
QByteArray readFile(const QString &path);

// Writes content to path, replacing what was there and making its folders; false when it
// could not.
bool writeFile(const QString &path, const QByteArray &content = {});

// size bytes from rng, or from a generator seeded with seed (the same bytes every run).
QByteArray randomBytes(qsizetype size, QRandomGenerator &rng);
QByteArray randomBytes(qsizetype size, quint32 seed = 1);

// The exact bytes of text sent on the command channel: framed, in GBK.
QByteArray commandFrame(QStringView text);
// The same for texts sent one after another.
QByteArray commandFrames(const QStringList &texts);

// size bytes followed by the frame's end marker, holding the marker at the ends of 64 KiB
// blocks too, where deliveries tend to end: a receiver that looks for the marker instead
// of counting the listed size cuts such a file short.
QByteArray markedContent(qsizetype size, char seed);

// A PNG picture of size, filled with one colour: what a phone's thumbnail frame holds.
QByteArray pngPicture(QSize size, const QColor &colour = Qt::darkCyan);

} // namespace testing
