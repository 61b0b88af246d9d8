/*
 * Starts the test application and the phone program as a child process aimed at the application's
 * port base, then waits for the phone to attach; teardown drops the application before killing the
 * child.
 */
#include "PcWithPhoneProcess.h"

#include "EventLoopWait.h"
#include "wire/PhoneLink.h"

#include <cstdio>

using namespace Qt::StringLiterals;

PcWithPhoneProcess::PcWithPhoneProcess(const QString &phoneProgram, const QString &phoneRoot)
{
    pc.start();
    // The child's stderr goes to this process's stderr, while its stdout stays with QProcess.
    phone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    phone.start(phoneProgram,
        { u"--root"_s, phoneRoot, u"--search"_s, u"127.0.0.1"_s, u"--port-base"_s, QString::number(pc.portBase) });
}

void PcWithPhoneProcess::prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DOZOZADUR_LOOPBACK", "1");
}

PcWithPhoneProcess::~PcWithPhoneProcess()
{
    pc.app.reset();
    phone.kill();
    phone.waitForFinished();
}

bool PcWithPhoneProcess::connect()
{
    const PhoneLink &link = pc.app->link();
    if (runUntil([&] { return !link.phoneAddress().isEmpty() && !link.phoneDataAddress().isEmpty(); }, 20000))
        return true;
    std::fprintf(stderr, "the phone peer did not connect\n");
    return false;
}
