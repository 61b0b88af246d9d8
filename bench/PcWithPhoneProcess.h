#pragma once

#include "TestApp.h"

#include <QProcess>
#include <QString>

// The application (offscreen, on loopback) and dozozadur-phone as a separate process
// serving phoneRoot as its storage, found by the application on the same ports.
struct PcWithPhoneProcess
{
    PcWithPhoneProcess(const QString &phoneProgram, const QString &phoneRoot);
    ~PcWithPhoneProcess();

    // Before the application exists: offscreen unless a platform is set, loopback only.
    static void prepareEnvironment();

    // Waits until the phone has opened both channels; false, said on stderr, when not.
    bool connect();

    TestApp pc;
    QProcess phone;
};
