#include "Application.h"
#include "CommandLine.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(u"dozozadur"_s);
    QApplication::setApplicationVersion(QStringLiteral(DOZOZADUR_VERSION));
    const ProgramOptions options = parseProgramOptions(QApplication::arguments());

    // A second copy under the same file name ends at once, silently.
    SingleInstance instance(QFileInfo(QApplication::applicationFilePath()).fileName());
    if (!instance.acquire())
        return 0;

    Application application(options.network, Settings::defaultFilePath());
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &application.window(),
                     &QWidget::close);
    application.start();
    return QApplication::exec();
}
