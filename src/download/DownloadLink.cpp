/*
 * Builds the service address from the host setting, keeps the fetched link in one settings
 * section, and posts the fixed request body to ask for it.
 */
#include "DownloadLink.h"

#include "HttpClient.h"
#include "settings/Settings.h"

using namespace Qt::StringLiterals;

namespace downloadLink {

QString serviceUrl(const Settings &settings)
{
    const QString host = settings.readSetting(section, hostKey);
    return host.isEmpty() ? QString() : QString(u"http://"_s + host + servicePath);
}

QString cached(const Settings &settings)
{
    return settings.readSetting(section, cacheKey);
}

void setCached(Settings &settings, const QString &link)
{
    settings.writeSetting(section, cacheKey, link);
}

QString fetch(const QString &url)
{
    HttpExchange exchange;
    exchange.url = url;
    exchange.method = HttpExchange::post;
    exchange.body = requestBody.toByteArray();
    return HttpClient::request(exchange);
}

} // namespace downloadLink
