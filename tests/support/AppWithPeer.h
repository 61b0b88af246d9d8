#pragma once

#include "RawPeer.h"
#include "TestApp.h"

class MainWindow;

// A phone connecting to an empty phone page is asked for the start folder first. Waits
// for that request and drops it from what peer has received, so a test sees only what
// it caused itself.
bool dropStartFolderRequest(RawPeer &peer);

// The started application and a raw peer playing the phone on its ports.
struct AppWithPeer
{
    AppWithPeer();

    // Connects the peer's command channel (and its data channel) and waits until the
    // application has taken them as the phone's and asked for the start folder, if it did.
    bool connect(bool withData = false);

    MainWindow &window();
    Application &app() { return *t.app; }

    // The command texts the phone was sent since the last call. A marker sent last shows
    // that whatever came before it has arrived, so an empty list means nothing was sent.
    QStringList requests();
    // Whether any row of the phone list still has a thumbnail.
    bool hasPictures();
    // Makes folder the PC page's folder, as choosing it in the folder tree does.
    void showPcFolder(const QString &folder);

    TestApp t;
    RawPeer peer;

private:
    int m_requestsSeen = 0;
};
