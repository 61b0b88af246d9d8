#include "TestPorts.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>

#include <memory>
#include <vector>

namespace testing {

namespace {
// Below the system's ephemeral range (32768 and up on Linux), so a client socket's own
// port never lands on a test port and a connection attempt never meets itself.
constexpr quint16 lowestBase = 20000;
constexpr quint16 highestBase = 32000;
constexpr int portsPerBase = 5;
constexpr int attempts = 200;

bool rangeIsFree(quint16 base)
{
    std::vector<std::unique_ptr<QObject>> held;
    for (int i = 0; i < portsPerBase; ++i) {
        auto tcp = std::make_unique<QTcpServer>();
        auto udp = std::make_unique<QUdpSocket>();
        const quint16 port = quint16(base + i);
        if (!tcp->listen(QHostAddress::LocalHost, port) || !udp->bind(QHostAddress::LocalHost, port))
            return false;
        held.push_back(std::move(tcp));
        held.push_back(std::move(udp));
    }
    return true;
}
} // namespace

quint16 freePortBase()
{
    for (int i = 0; i < attempts; ++i) {
        const auto base = quint16(QRandomGenerator::global()->bounded(lowestBase, highestBase));
        if (rangeIsFree(base))
            return base;
    }
    qFatal("no free range of test ports on 127.0.0.1");
}

} // namespace testing
