#include "LinkWithPeer.h"

#include "TestPorts.h"

LinkWithPeer::LinkWithPeer()
    : portBase(testing::freePortBase())
    , link(state, testing::loopbackNetwork(portBase))
    , peer(portBase)
{
    link.start();
}
