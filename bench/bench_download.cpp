// Downloads one large file through the real data receiver on loopback and prints the
// time taken and the peak memory of the process. The phone's side lists the file, and
// once the window (offscreen) has copied its row and pasted it on the PC page, streams
// the frame from a generated pattern in small paced writes, so nearly all memory is the
// receiver's. Usage: bench_download [MiB] [folder]; the file is deleted afterwards.
#include "AppWithPeer.h"
#include "EventLoopWait.h"
#include "ProcessMemory.h"
#include "UserActions.h"
#include "browse/PhoneFolderModel.h"
#include "fileops/TransferSession.h"
#include "protocol/Messages.h"
#include "wire/Frame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 chunkSize = 64 * 1024;
constexpr qint64 maxQueued = 1024 * 1024;
constexpr int replyMs = 20000;

// The file's bytes: a counter pattern with the end marker placed at the end of every
// chunk, where a delivery is most likely to end.
QByteArray patternChunk(qint64 offset, qint64 size)
{
    QByteArray chunk(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        chunk[i] = char((offset + i) * 31 >> 3);
    if (size >= frame::endMarker.size())
        chunk.replace(size - frame::endMarker.size(), frame::endMarker.size(), frame::endMarker.toByteArray());
    return chunk;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DOZOZADUR_LOOPBACK", "1");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const qint64 mib = arguments.size() > 1 ? arguments.at(1).toLongLong() : 1024;
    const qint64 size = mib * 1024 * 1024;
    QTemporaryDir folder(arguments.size() > 2 ? arguments.at(2) + u"/bench-XXXXXX"_s : QString());
    const QString target = folder.filePath(u"large.bin"_s);

    AppWithPeer both;
    Application &app = both.app();
    RawPeer &phone = both.peer;
    if (!both.connect(true)) {
        std::fprintf(stderr, "could not connect on loopback\n");
        return 1;
    }
    // The phone lists its start folder with the file and its size, as a user sees it.
    msg::DirectoryListing listing;
    listing.sectionCount = 5;
    listing.files = { u"/sdcard/large.bin"_s };
    listing.sizes = { QString::number(size) };
    listing.times = { u"2026-01-01 00:00:00"_s };
    listing.identifier = u"BENCH"_s;
    phone.sendCommandText(msg::buildListing(listing));
    if (!runUntil([&] { return app.phoneFolder().rowCount() == 1; }, replyMs)) {
        std::fprintf(stderr, "the phone's listing was not shown\n");
        return 1;
    }
    user::copyPhoneRows(app, { u"large.bin"_s });
    user::openPcFolder(app, folder.path());
    user::pasteOnPcPage(app);
    const QString request = msg::copyToPcRequest({ u"/sdcard/large.bin"_s });
    if (!runUntil([&] { return phone.commandTexts().contains(request); }, replyMs)) {
        std::fprintf(stderr, "the file was not asked for\n");
        for (const QString &text : std::as_const(both.t.prompter.shown))
            std::fprintf(stderr, "  the window said: %s\n", qPrintable(text));
        return 1;
    }

    // Paced by what the socket has taken, so the phone's side never queues the file.
    QTcpSocket &data = *phone.data;
    qint64 sent = 0;
    bool endSent = false;
    auto feed = [&] {
        while (!endSent && data.bytesToWrite() < maxQueued) {
            if (sent == 0)
                data.write(frame::startMarker.toByteArray());
            if (sent == size) {
                data.write(frame::endMarker.toByteArray());
                endSent = true;
                break;
            }
            const QByteArray chunk = patternChunk(sent, std::min(chunkSize, size - sent));
            data.write(chunk);
            sent += chunk.size();
        }
    };
    QObject::connect(&data, &QTcpSocket::bytesWritten, &data, feed);
    QObject::connect(&app.transfers(), &TransferSession::jobEnded, &application, &QCoreApplication::quit);

    QElapsedTimer clock;
    clock.start();
    feed();
    application.exec();
    const double seconds = clock.elapsed() / 1000.0;

    const qint64 written = QFileInfo(target).size();
    QTextStream out(stdout);
    out << "file: " << written << " of " << size << " bytes" << (written == size ? "" : " (INCOMPLETE)") << '\n'
        << "time: " << seconds << " s, " << (mib / seconds) << " MiB/s\n"
        << "peak resident memory: " << processMemory::peakResidentKib() / 1024.0 << " MiB\n";
    QFile::remove(target);
    return written == size ? 0 : 1;
}
