#include "Application.h"
#include "CommandLine.h"
#include "fileops/DesktopSend.h"
#include "platform/InstanceRequest.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "ui/MainWindow.h"
#include "ui/WindowLanguage.h"

#include <QApplication>
#include <QFileInfo>
#include <QTranslator>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // Options before the GUI: --help, --version and mistakes need no display.
    const auto parsed = parseProgramOptions(NetworkOptions::arguments(argc, argv));
    if (const auto *exit = std::get_if<CommandLineExit>(&parsed))
        return exit->print();
    const ProgramOptions &options = std::get<ProgramOptions>(parsed);

    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(u"dozozadur"_s);
    QApplication::setApplicationVersion(QStringLiteral(DOZOZADUR_VERSION));
    // Lets the desktop match the window to the installed entry, its name and its icon.
    QApplication::setDesktopFileName(QStringLiteral(DOZOZADUR_APP_ID));

    // A second copy under the same file name brings the running window to the front, or
    // hands it the files to send.
    SingleInstance instance(QFileInfo(QApplication::applicationFilePath()).fileName());
    if (!instance.acquire()) {
        const QByteArray request = options.filesToSend ? instanceRequest::sendRequest(*options.filesToSend)
                                                       : instanceRequest::raiseRequest();
        if (instance.handToRunningCopy(request))
            return 0;
        std::fputs("dozozadur: a copy is already running, but it does not answer\n", stderr);
        return options.filesToSend ? 1 : 0;
    }

    const std::unique_ptr<QTranslator> windowTexts = installWindowTexts(QLocale());
    if (!windowTexts)
        std::fputs(speaksEnglish(QLocale())
                ? "dozozadur: the window's English texts are missing; it speaks Chinese\n"
                : "dozozadur: Qt's Chinese texts (qtbase_zh_CN) are missing; standard buttons speak English\n",
            stderr);

    Application application(options.network, Settings::defaultFilePath());
    application.takeRequestsFrom(instance);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &application.window(), &QWidget::close);
    application.start();
    if (options.filesToSend)
        application.desktopSend().send(*options.filesToSend);
    return QApplication::exec();
}
