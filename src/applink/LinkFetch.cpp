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
    const downloadLink::Answer answer = downloadLink::answerOf(body, m_client->exchange().status);
    // Only a link replaces the one cached: a failed request keeps a link that worked.
    if (answer.outcome == downloadLink::Outcome::obtained)
        downloadLink::setCached(m_settings, answer.link);
    Q_EMIT finished(answer);
    deleteLater();
}
