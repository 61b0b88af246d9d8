// Streams one large file through the upload sender to a loopback reader and prints
// the rate and the process's peak memory. Usage: bench_upload [MiB] (default 1024).
#include "wire/DataFrameSender.h"
#include "wire/Frame.h"
#include "wire/NetworkConfig.h"
#include "wire/PhoneLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 mebibytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;

    QTemporaryFile file;
    if (!file.open() || !file.resize(mebibytes * 1024 * 1024)) {
        std::fprintf(stderr, "cannot make the test file\n");
        return 1;
    }
    file.close();

    NetworkConfig network;
    network.listenAddress = QHostAddress(QHostAddress::LocalHost);
    network.portBase = 47300;
    PhoneLink link(network);
    if (!link.start()) {
        std::fprintf(stderr, "ports %d.. are taken\n", network.portBase);
        return 1;
    }
    // Each data connection that enters is accepted as the phone's. Qt calls slots in the order
    // they were connected, so this accept runs before the send started below on the same signal.
    QObject::connect(&link, &PhoneLink::dataClientEntered, &link,
        [&link](const QString &address) { link.acceptPhone(link.phoneAddress(), address); });

    QTcpSocket reader;
    qint64 received = 0;
    // Bytes are counted and thrown away, so the peak memory printed reflects the sender, not the
    // reader.
    QObject::connect(&reader, &QTcpSocket::readyRead, &reader, [&] { received += reader.readAll().size(); });
    reader.connectToHost(QHostAddress::LocalHost, network.dataPort());

    // The sender is given a getter rather than a socket, so the client is looked up only when
    // sending starts.
    DataFrameSender sender([&link] { return link.dataClient(); });
    QElapsedTimer timer;
    QObject::connect(&link, &PhoneLink::dataClientEntered, &sender, [&] {
        timer.start();
        sender.sendFile(file.fileName());
    });
    // The file goes out as one frame. With the default 1024 MiB that is 1073741824 bytes plus
    // frame::overhead.
    const qint64 expected = mebibytes * 1024 * 1024 + frame::overhead;
    // This is connected after the counting slot on the same signal, so `received` already includes
    // the latest read.
    QObject::connect(&reader, &QTcpSocket::readyRead, &app, [&] {
        if (received >= expected)
            app.quit();
    });
    app.exec();

    // On Linux ru_maxrss is in KiB, hence the division by 1024 to get MiB.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double seconds = double(timer.elapsed()) / 1000.0;
    std::printf("sent %lld MiB in %.2f s (%.0f MiB/s), peak memory %ld MiB\n", static_cast<long long>(mebibytes),
        seconds, double(mebibytes) / seconds, usage.ru_maxrss / 1024);
    return 0;
}
