/*
 * Applies the loopback switch from the environment, lists the IPv4 interface addresses an
 * announcement can leave from, and picks the one sharing a subnet with a given sender.
 */
#include "NetworkConfig.h"

#include <QNetworkInterface>

void NetworkConfig::applyEnvironment()
{
    // Only the value 1 switches; an unset or other value leaves both addresses as configured.
    if (qEnvironmentVariableIntValue(loopbackEnvironmentVariable) != 1)
        return;
    listenAddress = QHostAddress(QHostAddress::LocalHost);
    targetAddress = QHostAddress(QHostAddress::LocalHost);
}

bool NetworkConfig::loopbackOnly() const
{
    // Any set target counts here, loopback or not.
    return !targetAddress.isNull();
}

QList<AnnounceRoute> announceRoutes()
{
    QList<AnnounceRoute> routes;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || entry.broadcast().isNull())
                continue;
            routes.append({ entry.ip(), entry.broadcast(), entry.prefixLength() });
        }
    }
    return routes;
}

QHostAddress addressFacing(const QList<AnnounceRoute> &routes, const QHostAddress &sender)
{
    for (const AnnounceRoute &route : routes) {
        // The first match wins, in the order the interfaces were listed.
        if (sender.isInSubnet(route.address, route.prefixLength))
            return route.address;
    }
    return {};
}
