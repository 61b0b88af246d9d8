// The cost of data-channel bytes nobody wants: a stream sent to the real socket layer and
// data router on loopback, which reads and drops it. Beside it, in the same run, the same
// stream read by a bare socket into one reused buffer (the floor: what the kernel and Qt
// cost). For each case the rate and the CPU time of the receiving thread per GiB; the
// sender is another thread, so its work is not counted. Nothing is asserted.
// Usage: bench_discard [MiB]   (default 1024)
#include "TestPorts.h"
#include "wire/DataRouter.h"
#include "wire/Frame.h"
#include "wire/PhoneLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <cstdio>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype sendChunk = 256 * 1024;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Connects to 127.0.0.1:port and sends one frame's start marker and then `bytes` file
// bytes, no end marker, as fast as the receiver takes them; closes when done.
std::thread startSender(quint16 port, qint64 bytes)
{
    return std::thread([port, bytes] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
            std::perror("bench_discard: connect");
            ::close(fd);
            return;
        }
        QByteArray chunk(sendChunk, 'x');
        (void)::send(fd, frame::startMarker.data(), size_t(frame::startMarker.size()), 0);
        for (qint64 sent = 0; sent < bytes;) {
            const ssize_t written
                = ::send(fd, chunk.constData(), size_t(std::min<qint64>(chunk.size(), bytes - sent)), 0);
            if (written <= 0)
                break;
            sent += written;
        }
        ::close(fd);
    });
}

struct Measure
{
    QElapsedTimer wall;
    double cpuAtStart = 0;
    qint64 received = 0;
    qint64 deliveries = 0;

    void start()
    {
        wall.start();
        cpuAtStart = threadCpuSeconds();
    }
    void report(const char *what, qint64 expected) const
    {
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const double cpu = threadCpuSeconds() - cpuAtStart;
        const double gib = double(received) / double(1 << 30);
        std::printf("%-30s %7.0f MiB/s  %6.3f s CPU per GiB  %6.0f KiB per read  (%lld of %lld bytes)\n", what,
            double(received) / 1048576.0 / seconds, cpu / gib, double(received) / 1024.0 / double(deliveries), received,
            expected);
    }
};

// The floor: a bare server socket reading into one buffer it reuses.
void plainRead(qint64 bytes)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    Measure measure;
    QByteArray buffer(PhoneLink::maxReadChunk, Qt::Uninitialized);
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket *client = server.nextPendingConnection();
        client->setReadBufferSize(PhoneLink::maxReadChunk);
        measure.start();
        QObject::connect(client, &QTcpSocket::readyRead, client, [&, client] {
            qint64 read;
            while ((read = client->read(buffer.data(), buffer.size())) > 0) {
                measure.received += read;
                ++measure.deliveries;
            }
        });
        QObject::connect(client, &QTcpSocket::disconnected, &server, &QCoreApplication::quit);
    });
    std::thread sender = startSender(server.serverPort(), bytes);
    QCoreApplication::exec();
    sender.join();
    measure.report("bare socket, reused buffer", bytes + frame::startMarker.size());
}

// The real socket layer and data router. asPhone: the client is taken as the phone's
// data client (else it is a stranger's); the sink, when any, takes the frame.
void throughRouter(const char *what, qint64 bytes, bool asPhone, DataFrameSink *sink)
{
    const quint16 portBase = testing::freePortBase();
    PhoneLink link(testing::loopbackNetwork(portBase));
    link.start();
    DataRouter router(link, [sink] { return sink; });
    Measure measure;
    QObject::connect(&link, &PhoneLink::dataClientEntered, &link, [&](const QString &address) {
        // Neither case is about the idle rule: the stream must run to its end.
        link.stopIdleClose(address);
        if (asPhone)
            link.acceptPhone(link.phoneAddress(), address);
        measure.start();
    });
    QObject::connect(&link, &PhoneLink::dataBytesReceived, &link, [&](const QByteArray &received, const QString &) {
        measure.received += received.size();
        ++measure.deliveries;
    });
    QObject::connect(&link, &PhoneLink::dataClientLeft, &link, &QCoreApplication::quit);
    std::thread sender = startSender(link.config().dataPort(), bytes);
    QCoreApplication::exec();
    sender.join();
    measure.report(what, bytes + frame::startMarker.size());
}

// A download the user cancelled: the frame of known size is still taken to its end, and
// its bytes are dropped.
class DroppingSink final : public DataFrameSink
{
public:
    explicit DroppingSink(qint64 size)
        : m_size(size)
    {
    }
    qint64 frameStarted() override { return m_size; }
    bool frameContent(QByteArrayView) override { return true; }
    void frameEnded() override { }
    void frameAbandoned() override { }

private:
    qint64 m_size;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("DOZOZADUR_LOOPBACK", "1");
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const qint64 mib = arguments.size() > 1 ? arguments.at(1).toLongLong() : 1024;
    const qint64 bytes = mib * 1024 * 1024;
    std::printf("%lld MiB per case, loopback\n", mib);

    plainRead(bytes);
    throughRouter("phone's frame, no taker", bytes, true, nullptr);
    DroppingSink dropping(bytes);
    throughRouter("phone's frame, taker drops it", bytes, true, &dropping);
    throughRouter("a stranger's bytes", bytes, false, nullptr);
    return 0;
}
