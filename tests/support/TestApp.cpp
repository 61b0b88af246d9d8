#include "TestApp.h"
#include "browse/PhoneFolderModel.h"
#include "browse/PhonePane.h"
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

void testing::showPhoneFolder(Application &app, const QString &folder)
{
    app.phoneFolder().setRequestedFolder(folder);
    app.phonePane().showListing(QString());
}
