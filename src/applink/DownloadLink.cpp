/*
 * Reads and writes the download-link entries in Settings and classifies one exchange with the
 * service. A non-empty body is the link; otherwise the status decides between an unreachable
 * service and an empty answer.
 */
#include "DownloadLink.h"

#include "HttpClient.h"
#include "settings/Settings.h"

using namespace Qt::StringLiterals;

namespace downloadLink {

QString serviceUrl(const Settings &settings)
{
    const QString host = settings.readSetting(section, hostKey);
    // An empty host gives an empty URL, which callers take as no service to ask.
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

Answer answerOf(const QString &body, const QString &status)
{
    if (!body.isEmpty())
        return { Outcome::obtained, body, status };
    // An empty body is unreachable only when the status is one of the exchange's own errors. A
    // server status line with no body counts as no link.
    return { isHttpError(status) ? Outcome::unreachable : Outcome::noLink, QString(), status };
}

} // namespace downloadLink
