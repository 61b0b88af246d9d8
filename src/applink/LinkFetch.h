#pragma once

#include "DownloadLink.h"

#include <QObject>

class HttpClient;
class Settings;

// One request to the web service for the link, run off the GUI thread. A link it brings
// is cached, then the answer is reported, link or not; the object deletes itself after
// reporting. Give it a parent that outlives
// whoever asked, so that an answer arriving after that window closed is still cached.
class LinkFetch final : public QObject
{
    Q_OBJECT

public:
    LinkFetch(Settings &settings, QObject *parent);

    // Asks the service at that address (see downloadLink::serviceUrl).
    void start(const QString &url);

Q_SIGNALS:
    void finished(const downloadLink::Answer &answer);

private:
    void takeResult(const QString &body);

    Settings &m_settings;
    HttpClient *m_client;
};
