// End to end: one large file uploaded to dozozadur-phone and downloaded back by copy and
// paste through the real window (offscreen), the phone peer a separate process on
// loopback; beside each, in the same run and just before it, the same bytes through a
// plain loopback socket into a file: how fast a file is written follows the memory the
// page cache has free (a plain copy made after both transfers took 2-5 times the first on
// a virtual machine), so each transfer is set against the plain copy made in that state.
// Prints the times, the ratio to that plain copy and the peak memory of this process for
// each; nothing is asserted.
// Usage: bench_transfer [MiB] [folder]   (default 1024 MiB in the system's temporary folder)
#include "EventLoopWait.h"
#include "PcWithPhoneProcess.h"
#include "ProcessMemory.h"
#include "UserActions.h"
#include "app/Application.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "fileops/TransferSession.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeoutMs = 30 * 60 * 1000;

bool makeFile(const QString &path, qint64 mib)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(42);
    random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    for (qint64 i = 0; i < mib; ++i) {
        memcpy(block.data(), &i, sizeof i);
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// The same bytes through one loopback connection into a file, paced like the program's
// sender (at most 1 MiB waiting in the socket).
double plainCopyMs(const QString &source, const QString &target)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QFile in(source);
    QFile out(target);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    const qint64 size = in.size();
    QTcpSocket client;
    QTcpSocket *accepted = nullptr;
    qint64 received = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        accepted = server.nextPendingConnection();
        QObject::connect(accepted, &QTcpSocket::readyRead, [&] {
            const QByteArray bytes = accepted->readAll();
            out.write(bytes);
            received += bytes.size();
        });
    });
    auto pump = [&] {
        while (client.bytesToWrite() < 1024 * 1024 && !in.atEnd())
            client.write(in.read(256 * 1024));
    };
    QObject::connect(&client, &QTcpSocket::bytesWritten, pump);
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&client, &QTcpSocket::connected, pump);
    client.connectToHost(server.serverAddress(), server.serverPort());
    (void)runUntil([&] { return received >= size; }, timeoutMs);
    out.close();
    return double(timer.nsecsElapsed()) / 1e6;
}

void report(const char *what, double ms, qint64 bytes, double plainMs)
{
    const double mibPerSecond = double(bytes) / 1048576.0 / (ms / 1000.0);
    std::printf("%-10s %9.0f ms  %8.1f MiB/s  %5.2f x plain  peak RSS %lld MiB\n", what, ms, mibPerSecond,
        plainMs > 0 ? ms / plainMs : 0.0, processMemory::peakResidentKib() / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    PcWithPhoneProcess::prepareEnvironment();
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const qint64 mib = args.size() > 1 ? args.at(1).toLongLong() : 1024;
    QTemporaryDir work(args.size() > 2 ? args.at(2) + u"/bench-XXXXXX"_s : QString());
    const QString pcFrom = work.filePath(u"pc-from"_s);
    const QString pcBack = work.filePath(u"pc-back"_s);
    const QString phoneRoot = work.filePath(u"phone"_s);
    for (const QString &folder : { pcFrom, pcBack, phoneRoot })
        QDir().mkpath(folder);
    const QString name = u"big.bin"_s;
    if (!makeFile(QDir(pcFrom).filePath(name), mib)) {
        std::fprintf(stderr, "cannot write %lld MiB under %s\n", mib, qPrintable(work.path()));
        return 1;
    }
    const qint64 bytes = mib * 1024 * 1024;
    std::printf("%lld MiB, loopback, folder %s\n", mib, qPrintable(work.path()));

    PcWithPhoneProcess both(QStringLiteral(DOZOZADUR_PHONE), phoneRoot);
    if (!both.connect())
        return 1;
    Application &app = *both.pc.app;
    const auto plainCopy = [&] {
        processMemory::resetPeak();
        const double ms = plainCopyMs(QDir(pcFrom).filePath(name), work.filePath(u"plain.bin"_s));
        report("plain", ms, bytes, ms);
        QFile::remove(work.filePath(u"plain.bin"_s));
        return ms;
    };

    // Upload: copy on the PC page, paste on the phone page showing /sdcard/.
    app.window().phone().pathBox()->setText(u"/sdcard/"_s);
    double plainMs = plainCopy();
    processMemory::resetPeak();
    QElapsedTimer timer;
    timer.start();
    user::copyPcFiles(app, pcFrom, { name });
    user::pasteOnPhonePage(app);
    (void)runUntil([&] { return !app.transfers().busy(); }, timeoutMs);
    report("upload", double(timer.nsecsElapsed()) / 1e6, bytes, plainMs);
    if (QFileInfo(QDir(phoneRoot).filePath(name)).size() != bytes)
        std::printf("  (the phone's copy has %lld bytes)\n", QFileInfo(QDir(phoneRoot).filePath(name)).size());

    // Download: the phone lists /sdcard/, the row is copied and pasted on the PC page.
    app.phonePane().refresh();
    (void)runUntil([&] { return app.phoneFolder().fileCount() == 1; }, 20000);
    user::copyPhoneRows(app, { name });
    user::openPcFolder(app, pcBack);
    plainMs = plainCopy();
    processMemory::resetPeak();
    timer.start();
    user::pasteOnPcPage(app);
    (void)runUntil([&] { return !app.transfers().busy(); }, timeoutMs);
    report("download", double(timer.nsecsElapsed()) / 1e6, bytes, plainMs);
    if (QFileInfo(QDir(pcBack).filePath(name)).size() != bytes)
        std::printf("  (the PC's copy has %lld bytes)\n", QFileInfo(QDir(pcBack).filePath(name)).size());

    return 0;
}
