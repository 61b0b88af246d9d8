#pragma once

#include <QHostAddress>
#include <QList>

// The protocol's five ports, counted from one base so tests can run on their own ports.
namespace port {
inline constexpr quint16 defaultBase = 6200;
inline constexpr quint16 searchOffset = 0; // UDP, PC listens for the phone's search
inline constexpr quint16 commandOffset = 1; // TCP, PC listens: command channel
inline constexpr quint16 dataOffset = 2; // TCP, PC listens: data channel
inline constexpr quint16 announceOffset = 3; // UDP, phone listens for the PC's announce
inline constexpr quint16 phoneOffset = 4; // TCP, phone listens; PC connects, nothing is exchanged
} // namespace port

// Environment switch that pins both programs to 127.0.0.1, whatever their options say.
inline constexpr char loopbackEnvironmentVariable[] = "DOZOZADUR_LOOPBACK";

struct NetworkConfig
{
    QHostAddress listenAddress { QHostAddress::AnyIPv4 };
    // Null: announce on every IPv4 interface (subnet-directed broadcast) for the PC,
    // search by broadcast for the phone peer.
    QHostAddress targetAddress;
    quint16 portBase = port::defaultBase;

    quint16 searchPort() const { return quint16(portBase + port::searchOffset); }
    quint16 commandPort() const { return quint16(portBase + port::commandOffset); }
    quint16 dataPort() const { return quint16(portBase + port::dataOffset); }
    quint16 announcePort() const { return quint16(portBase + port::announceOffset); }
    quint16 phonePort() const { return quint16(portBase + port::phoneOffset); }

    // Applies DOZOZADUR_LOOPBACK=1: bind and send on 127.0.0.1 only.
    void applyEnvironment();
    bool loopbackOnly() const;
};

// One IPv4 interface address that can carry an announcement.
struct AnnounceRoute
{
    QHostAddress address; // the PC's own address on that network
    QHostAddress broadcast; // where its announce datagram goes
    int prefixLength = 0;
};

// Every running, non-loopback IPv4 interface with a broadcast address.
QList<AnnounceRoute> announceRoutes();

// The address of ours that shares a subnet with the sender; null when none does.
QHostAddress addressFacing(const QList<AnnounceRoute> &routes, const QHostAddress &sender);
