#pragma once

#include <QString>

class Application;
class QProcess;

// Starts the dozozadur-phone executable serving root on the ports from portBase, searching
// on loopback, and waits until app has taken it as the phone on both channels. False,
// with the reason on stderr, when it did not connect in time.
bool startPhonePeer(
    QProcess &phone, const QString &executable, const QString &root, quint16 portBase, Application &app);
