#pragma once

#include "RawPeer.h"
#include "TestApp.h"

class MainWindow;
class PhoneLink;

// Waits until the last command text peer received is request and drops it from what peer
// has received, so a test sees only what it caused itself.
bool takeRequest(RawPeer &peer, const QString &request);
// Sends a marker through pc to peer, waits for it and takes it off again: once it has
// come, whatever pc sent before it has arrived.
bool settleCommands(PhoneLink &pc, RawPeer &peer);
// A phone connecting to an empty phone page is asked for the start folder first: that
// request, taken as takeRequest() does.
bool dropStartFolderRequest(RawPeer &peer);
// Waits for the request for folder's listing, takes it as takeRequest() does and answers it
// with listing (empty: an empty folder), as a phone answers every request.
bool answerListingRequest(RawPeer &peer, const QString &folder, const QString &listing = {});
// The start folder's request, answered with an empty folder.
bool answerStartFolderRequest(RawPeer &peer);

// The started application and a raw peer playing the phone on its ports.
struct AppWithPeer
{
    AppWithPeer();

    // Connects the peer's command channel (and its data channel) and waits until the
    // application has taken them as the phone's and had the folder it asks for first (the
    // start folder, or the one shown when the phone comes back) answered as empty.
    // answerFirstListing false: the request is taken out unanswered, for whoever plays
    // the phone, or for openPhoneFolder() to answer as empty first.
    bool connect(bool withData = false, bool answerFirstListing = true);

    MainWindow &window();
    Application &app() { return *t.app; }

    // The command texts the phone was sent since the last call, once the program has
    // heard all the phone said. A marker sent last shows that whatever came before it
    // has arrived, so an empty list means nothing was sent.
    QStringList requests();
    // Waits until the last command text the phone was sent is text: the program has
    // answered what the phone said before.
    bool sentLast(const QString &text);
    // The user opens folder (ending in "/") on the phone page and the phone answers with
    // listing (a listing's text; an empty folder's names no path). Waits until the page
    // has taken it. The request is taken out as takeRequest() does.
    bool openPhoneFolder(const QString &folder, const QString &listing = {});
    // The captions of the phone list's rows, as shown.
    QStringList phoneRows();
    // Whether any row of the phone list still has a thumbnail.
    bool hasPictures();

    TestApp t;
    RawPeer peer;

private:
    int m_requestsSeen = 0;
    qint64 m_commandBytesHeard = 0;
    // connect() has connected the peer before: a phone that comes back is asked again.
    bool m_connected = false;
    bool m_firstListingUnanswered = false;
};
