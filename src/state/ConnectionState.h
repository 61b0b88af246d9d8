#pragma once

#include <QString>

// What discovery and the connection state keep between events; written only by the
// connection manager. The phone's client addresses are the link's own (PhoneLink).
struct ConnectionState
{
    // The PC's own IPv4 address, announced in "电脑端|" datagrams.
    QString pcAddress;
    // Set when the phone's command connection leaves; the next one asks for the phone
    // folder again.
    bool refreshOnConnect = false;
};
