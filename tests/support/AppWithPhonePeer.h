#pragma once

#include "TestApp.h"

#include <QTemporaryDir>

#include <memory>

class MainWindow;
class PhonePeer;
class ProgressWindow;

// The started application and the phone peer serving a temporary folder, both on
// loopback: the two programs as a user has them.
struct AppWithPhonePeer
{
    // identifier: the phone's, sent with every listing (the application keys the phone by it).
    explicit AppWithPhonePeer(const QString &identifier);
    ~AppWithPhonePeer();

    // A new peer on the same folder, as the phone coming back after it left; connect()
    // starts it.
    void replacePhone();
    // Starts the peer and waits until the application has taken both its channels and
    // shown the phone's start folder.
    bool connect();
    // Opens phoneFolder as navigating there does, and waits for its listing.
    bool open(const QString &phoneFolder);
    // The captions of the phone list's rows, as shown.
    QStringList phoneRows() { return testing::phoneRows(app()); }

    Application &app() { return *t.app; }
    MainWindow &window();
    ProgressWindow &progress();

    TestApp t;
    QTemporaryDir phoneRoot;
    QTemporaryDir pcFolder;
    std::unique_ptr<PhonePeer> phone;

private:
    QString m_identifier;
};
