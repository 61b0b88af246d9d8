#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
[[noreturn]] void fail(const QString &reason)
{
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    std::exit(2);
}
} // namespace

ProgramOptions parseProgramOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Moves and manages files between this PC and a phone on the local network.\n"
                                     "Environment: DOZOZADUR_LOOPBACK=1 binds and announces on 127.0.0.1 only."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listen(u"listen"_s, u"IPv4 address to listen on (default: all)."_s, u"address"_s);
    const QCommandLineOption announce(u"announce"_s,
        u"Send announcements to this address only (default: broadcast on every "
        "IPv4 network)."_s,
        u"address"_s);
    const QCommandLineOption portBase(u"port-base"_s, u"First of the five protocol ports (default: 6200)."_s, u"N"_s);
    parser.addOptions({ listen, announce, portBase });
    parser.process(arguments);

    ProgramOptions options;
    NetworkConfig &network = options.network;
    auto ipv4 = [](const QString &text, const QString &option) {
        const QHostAddress address(text);
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            fail(u"--%1: not an IPv4 address: %2"_s.arg(option, text));
        return address;
    };
    if (parser.isSet(listen))
        network.listenAddress = ipv4(parser.value(listen), listen.names().first());
    if (parser.isSet(announce))
        network.targetAddress = ipv4(parser.value(announce), announce.names().first());
    if (parser.isSet(portBase)) {
        bool ok = false;
        const uint base = parser.value(portBase).toUInt(&ok);
        if (!ok || base == 0 || base > 65535 - port::phoneOffset)
            fail(u"--port-base: expected a number from 1 to %1"_s.arg(65535 - port::phoneOffset));
        network.portBase = quint16(base);
    }
    network.applyEnvironment();
    return options;
}
