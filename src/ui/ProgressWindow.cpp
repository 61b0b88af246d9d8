/*
 * A dialog that tracks one transfer run: startBytes resets the counters and timers, addBytes and
 * addFile advance them, and showBytes redraws the bar and the figures line under it. addBytes
 * redraws at most every updateIntervalMs until the known total is reached. It also samples the
 * rate over stretches of at least rateStretchMs and keeps the best one, which secondsLeft uses for
 * the bytes still owed. startFiles has to come after startBytes, because startBytes zeroes the
 * file counts.
 */
#include "ProgressWindow.h"

#include "Controls.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The bar counts in KiB: a QProgressBar holds ints, files may pass 2 GiB.
constexpr qint64 barUnit = 1024;
} // namespace

ProgressWindow::ProgressWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"复制文件"_s);
    setWindowTitle(tr("复制文件"));
    setFixedSize(380, 250);
    setWindowModality(Qt::WindowModal);
    auto *heading = new QLabel(tr("正在复制文件..."), this);
    heading->setObjectName(u"标签1"_s);
    heading->move(9, 4);
    m_progress = new QLabel(this);
    m_progress->setObjectName(u"标签2"_s);
    m_progress->setGeometry(24, 67, 326, 136);
    m_progress->setWordWrap(true);
    m_progress->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Between the heading and 标签2, which keep their places.
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(u"进度条"_s);
    m_bar->setGeometry(24, 24, 326, 18);
    m_bar->setTextVisible(true);
    m_rate = new QLabel(this);
    m_rate->setObjectName(u"速度"_s);
    // Out to the window's right margin: a run's figures ("14/40 个文件   168 MiB / 481 MiB
    // 19 MiB/秒   剩余 0:17") are wider than the bar.
    m_rate->setGeometry(24, 44, 347, 18);
    m_note = new QLabel(this);
    m_note->setObjectName(u"状态"_s);
    m_note->setGeometry(9, 212, 275, 28);
    m_cancel = new QPushButton(tr("取消"), this);
    m_cancel->setObjectName(u"取消"_s);
    m_cancel->setGeometry(290, 212, 75, 28);
    m_cancel->setAutoDefault(false);
    // Exactly what closing the window does.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
    // Beside the cancel button, over the note's right end, only while the phone is silent.
    m_reconnect = new QPushButton(tr("重新连接"), this);
    m_reconnect->setObjectName(u"重新连接"_s);
    m_reconnect->setGeometry(200, 212, 85, 28);
    m_reconnect->setAutoDefault(false);
    m_reconnect->hide();
    controls::scaleToFont(this);
    // With an unknown total the bar runs as a busy indicator, and the timers are already started
    // before any run is announced.
    startBytes(-1);
}

void ProgressWindow::setProgressText(const QString &text)
{
    m_progress->setText(text);
}

QString ProgressWindow::progressText() const
{
    return m_progress->text();
}

void ProgressWindow::setNote(const QString &text)
{
    m_note->setText(text.trimmed());
}

QString ProgressWindow::note() const
{
    return m_note->text();
}

void ProgressWindow::startBytes(qint64 totalBytes)
{
    m_total = totalBytes;
    m_done = 0;
    m_filesTotal = 0;
    m_filesDone = 0;
    m_bestRate = 0;
    m_stretchBytes = 0;
    m_stretch.start();
    m_started.start();
    m_lastShown.invalidate();
    m_progress->clear();
    showBytes();
}

void ProgressWindow::startFiles(int totalFiles)
{
    m_filesTotal = totalFiles;
    m_filesDone = 0;
    showBytes();
}

void ProgressWindow::addFile()
{
    ++m_filesDone;
    showBytes();
}

qint64 ProgressWindow::secondsLeft(
    qint64 elapsedMs, qint64 bytesDone, qint64 bytesTotal, int filesDone, int filesTotal, double bytesPerSecond)
{
    // Nothing has gone through yet, so there is no rate or per-file cost to extrapolate from.
    if (bytesDone <= 0 && filesDone <= 0)
        return -1;
    const double elapsed = double(elapsedMs) / 1000.0;
    // When no stretch has given a best rate, the average over the whole run stands in for it.
    const double rate = bytesPerSecond > 0 ? bytesPerSecond : (elapsed > 0 ? double(bytesDone) / elapsed : 0);
    const double byteSeconds = rate > 0 ? double(bytesDone) / rate : 0;
    // Time the bytes can't account for is charged to the files done. For example, 10 s elapsed
    // with 50 MB done at 10 MB/s is 5 s of bytes, so 5 files done cost 1 s each; with 5 files and
    // 50 MB left the result is 5 + 5 = 10 s.
    const double perFile = filesDone > 0 ? std::max(0.0, (elapsed - byteSeconds) / filesDone) : 0;
    double left = filesTotal > filesDone ? perFile * (filesTotal - filesDone) : 0;
    if (bytesTotal > bytesDone) {
        // Bytes are still owed but nothing gives a rate, so the time left is unknown.
        if (rate <= 0)
            return -1;
        left += double(bytesTotal - bytesDone) / rate;
    }
    // Rounding up keeps 0.3 s from becoming 0, which showBytes would not display.
    return qint64(std::ceil(left));
}

void ProgressWindow::addBytes(qint64 bytes)
{
    m_done += bytes;
    m_stretchBytes += bytes;
    // For example, 6 MiB over a 500 ms stretch gives 12 MiB/s, and only a higher figure replaces
    // m_bestRate. The stretch then restarts empty.
    if (const qint64 stretchMs = m_stretch.elapsed(); stretchMs >= rateStretchMs) {
        m_bestRate = std::max(m_bestRate, double(m_stretchBytes) * 1000.0 / double(stretchMs));
        m_stretchBytes = 0;
        m_stretch.start();
    }
    // A redraw is skipped within updateIntervalMs of the last one, except when a known total has
    // been reached, so the full bar always shows.
    if (m_lastShown.isValid() && m_lastShown.elapsed() < updateIntervalMs && (m_total < 0 || m_done < m_total))
        return;
    showBytes();
}

void ProgressWindow::showBytes()
{
    m_lastShown.start();
    if (m_total < 0) {
        // A 0..0 range makes QProgressBar show a busy indicator instead of a value.
        m_bar->setRange(0, 0);
    } else {
        // The range is in KiB rounded up and is at least 1, so a 0-byte total still has a valid
        // range. For example, 1500 bytes gives a maximum of 2 and a value of 1 when done.
        m_bar->setRange(0, int(std::max<qint64>(1, (m_total + barUnit - 1) / barUnit)));
        m_bar->setValue(int(std::min(m_done, m_total) / barUnit));
        // Integer division leaves the value short of the maximum on totals that aren't whole KiB,
        // so a finished run is forced full.
        if (m_done >= m_total)
            m_bar->setValue(m_bar->maximum());
    }
    const qint64 ms = m_started.elapsed();
    // %n takes the plural form of the file total and %1 is the count done, giving for example
    // "14/40 个文件".
    QString text = m_filesTotal > 0 ? tr("%1/%n 个文件", nullptr, m_filesTotal).arg(m_filesDone) + u"   "_s : QString();
    text += sizeText(m_done);
    if (m_total >= 0)
        text += u" / "_s + sizeText(m_total);
    // The speed is the average since startBytes. It appears only after 500 ms, and only once bytes
    // have moved.
    if (ms >= 500 && m_done > 0) {
        const double perSecond = double(m_done) * 1000.0 / double(ms);
        text += u"   "_s + sizeText(qint64(perSecond)) + tr("/秒");
    }
    if (ms >= 500 && m_total >= 0) {
        const qint64 left = secondsLeft(ms, m_done, m_total, m_filesDone, m_filesTotal, m_bestRate);
        if (left > 0) {
            // Over an hour the clock shows hours, for example 3725 s as "1:02:05"; otherwise 75 s
            // shows as "1:15".
            const QString clock = (left >= 3600 ? u"%1:%2:%3"_s.arg(left / 3600).arg(left / 60 % 60, 2, 10, QChar(u'0'))
                                                : u"%1:%2"_s.arg(left / 60))
                                      .arg(left % 60, 2, 10, QChar(u'0'));
            text += u"   "_s + tr("剩余 %1").arg(clock);
        }
    }
    m_rate->setText(text);
}

QString ProgressWindow::sizeText(qint64 bytes)
{
    // Counts under 1 KiB are shown exactly, with no fraction.
    if (bytes < 1024)
        return QString::number(bytes) + u" B"_s;
    static const char16_t *const units[] = { u"KiB", u"MiB", u"GiB", u"TiB" };
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // Division stops at TiB. For example, 1572864 bytes becomes 1536 KiB and then "1.5 MiB", with
    // one decimal only below 10.
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QString::number(value, 'f', value < 10 ? 1 : 0) + u' ' + QString::fromUtf16(units[unit]);
}
