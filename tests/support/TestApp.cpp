/*
 * Builds the real application on a free loopback port range, with its settings file in its own
 * temporary folder, and reads the phone list's rows back out.
 */
#include "TestApp.h"
#include "ui/MainWindow.h"
#include "ui/PhonePage.h"

#include <QTreeView>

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

QStringList testing::phoneRows(Application &app)
{
    const QAbstractItemModel *rows = app.window().phone().list()->model();
    QStringList captions;
    // Reads column 0 only, which holds the captions.
    for (int row = 0; row < rows->rowCount(); ++row)
        captions.append(rows->index(row, 0).data().toString());
    return captions;
}

int testing::phoneRowCount(Application &app)
{
    return app.window().phone().list()->model()->rowCount();
}
