#include "TestApp.h"

#include "TestPorts.h"

TestApp::TestApp()
    : portBase(testing::freePortBase())
{
}

TestApp::~TestApp() = default;

void TestApp::start()
{
    NetworkConfig network;
    network.listenAddress = QHostAddress(QHostAddress::LocalHost);
    network.targetAddress = QHostAddress(QHostAddress::LocalHost);
    network.portBase = portBase;
    app = std::make_unique<Application>(network, folder.filePath(QStringLiteral("set.ini")), &prompter);
    app->start();
}
