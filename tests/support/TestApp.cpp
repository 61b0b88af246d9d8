#include "TestApp.h"
#include "ui/MainWindow.h"

#include "TestPorts.h"

TestApp::TestApp()
    : portBase(testing::freePortBase())
{
}

TestApp::~TestApp() = default;

void TestApp::start()
{
    app = std::make_unique<Application>(
        testing::loopbackNetwork(portBase), folder.filePath(QStringLiteral("set.ini")), &prompter);
    app->start();
}
