#include "LinkFetch.h"

#include "HttpClient.h"

LinkFetch::LinkFetch(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_client(new HttpClient(this))
{
    connect(m_client, &HttpClient::finished, this, &LinkFetch::takeResult);
}

void LinkFetch::start(const QString &url)
{
    // Every other parameter keeps its default: no extra headers, no cookies, redirects
    // followed, no credentials, no proxy, 30 seconds per phase.
    HttpExchange exchange;
    exchange.url = url;
    exchange.method = HttpExchange::post;
    exchange.body = downloadLink::requestBody.toByteArray();
    m_client->request(std::move(exchange));
}

void LinkFetch::takeResult(const QString &body)
{
    downloadLink::setCached(m_settings, body);
    Q_EMIT finished(downloadLink::answerOf(body, m_client->exchange().status));
    deleteLater();
}
