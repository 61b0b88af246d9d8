/*
 * Launches the phone program on loopback with the given root and port base, then waits through
 * waitFor for up to 20 s until app's link reports both a phone address and a data address.
 */
#include "PhonePeerProcess.h"

#include "EventWait.h"
#include "app/Application.h"
#include "link/PhoneLink.h"

#include <QProcess>

#include <cstdio>

using namespace Qt::StringLiterals;

bool startPhonePeer(QProcess &phone, const QString &executable, const QString &root, quint16 portBase, Application &app)
{
    phone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    phone.start(
        executable, { u"--root"_s, root, u"--search"_s, u"127.0.0.1"_s, u"--port-base"_s, QString::number(portBase) });
    if (waitFor(
            [&] { return !app.link().phoneAddress().isEmpty() && !app.link().phoneDataAddress().isEmpty(); }, 20000))
        return true;
    std::fprintf(stderr, "the phone peer did not connect\n");
    return false;
}
