#pragma once

#include "RawPeer.h"
#include "wire/PhoneLink.h"

// The socket layer alone, listening on its own loopback ports, and a raw peer for it.
struct LinkWithPeer
{
    LinkWithPeer();

    quint16 portBase;
    PhoneLink link;
    RawPeer peer;
};
