#include "TestApp.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"
#include "ui/TopBar.h"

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
