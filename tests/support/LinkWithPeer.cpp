/*
 * Starts the socket layer on a free port range, with a raw peer aimed at that range.
 */
#include "LinkWithPeer.h"

#include "TestPorts.h"

LinkWithPeer::LinkWithPeer()
    : portBase(testing::freePortBase())
    , link(testing::loopbackNetwork(portBase))
    , peer(portBase)
{
    link.start();
}
