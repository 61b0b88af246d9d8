#pragma once

#include "RawPeer.h"
#include "TestApp.h"

class MainWindow;

// The started application and a raw peer playing the phone on its ports.
struct AppWithPeer
{
    AppWithPeer();

    // Connects the peer's command channel (and its data channel) and waits until the
    // application has taken them as the phone's.
    bool connect(bool withData = false);

    MainWindow &window();
    Application &app() { return *t.app; }

    // Every text the phone was sent since the last call: a marker sent last shows that
    // whatever came before it has arrived.
    QStringList requests();
    // Whether any row of the phone list still has a thumbnail.
    bool hasPictures();

    TestApp t;
    RawPeer peer;

private:
    int m_requestsSeen = 0;
};
