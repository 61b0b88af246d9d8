#include "HttpClient.h"

#include "HttpRules.h"
#include "wire/GbkCodec.h"
#include "wire/NetworkConfig.h"

#include <QHostAddress>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <curl/curl.h>

#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

// The exchange was first written against the Windows HTTP service, whose failure points
// carry the numbers of the texts in httpError. libcurl does the same work in fewer calls;
// each failure is given the number of the step that does the same job:
//
//   700  libcurl cannot be initialised, or it was built without HTTP
//   701  the address does not parse, or its scheme is not http/https, or it has no host
//   702  no easy handle (the session), or the proxy cannot be set on it
//   703  the parsed address cannot be set on the handle (the connection target)
//   704  the method, protocol version, allowed protocols or callbacks cannot be set
//   705  the connect time-out cannot be set
//   707  server or proxy credentials cannot be set
//   708  the cookie engine cannot be switched on (cookies given)
//   709  following redirects cannot be switched off
//   710  the header block holds a line that is not a header, or the list cannot be set
//   711  the transfer failed before the whole request was out: name resolution, connect,
//        proxy tunnel, TLS handshake, a send error, a time-out in any of these
//   712  the request went out but no complete final response head came back: the peer
//        closed, answered garbage, stalled past the time-out, or a redirect could not be
//        followed (too many, refused protocol, its target unreachable) -- the service
//        follows redirects while it waits for the response, so their failures count here
//   713  the final response head arrived but reading the body failed; as with the
//        service, the head is then still read and its status line replaces the text
namespace {

using Clock = std::chrono::steady_clock;

// One transfer's view of what curl has delivered so far.
struct Transfer
{
    Transfer(const std::atomic<bool> &cancelFlag, Clock::duration idle, bool loopback)
        : cancel(cancelFlag)
        , idleLimit(idle)
        , loopbackOnly(loopback)
    {
    }

    const std::atomic<bool> &cancel;
    Clock::duration idleLimit;
    bool loopbackOnly = false;

    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastDown = -1;
    curl_off_t lastUp = -1;
    bool requestStarted = false; // a connection is up and the request is about to go out
    QByteArray head; // the head of the latest response, status line first
    bool headComplete = false;
    QByteArray body;

    void touch() { lastActivity = Clock::now(); }
};

size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    const QByteArrayView line(data, qsizetype(n));
    t->touch();
    // Every response (interim, redirect, final) starts with its status line; only the
    // last one's lines are kept, as the service reports them.
    if (line.startsWith("HTTP/")) {
        t->head.clear();
        t->body.clear();
        t->headComplete = false;
    }
    if (t->head.size() + qsizetype(n) > HttpClient::maxHeaderBytes)
        return 0;
    t->head.append(line);
    if (line == "\r\n" || line == "\n")
        t->headComplete = true;
    return n;
}

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    t->touch();
    if (t->body.size() + qsizetype(n) > HttpClient::maxBodyBytes)
        return 0;
    t->body.append(data, qsizetype(n));
    return n;
}

// Called about once a second and on every movement: ends the transfer when it is
// cancelled or when no byte has moved in either direction for the time-out. This is the
// send and receive time-out; curl's own connect time-out covers resolving and connecting.
int onProgress(void *user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto *t = static_cast<Transfer *>(user);
    if (dlnow != t->lastDown || ulnow != t->lastUp) {
        t->lastDown = dlnow;
        t->lastUp = ulnow;
        t->touch();
    }
    if (t->cancel.load())
        return 1;
    return Clock::now() - t->lastActivity > t->idleLimit ? 1 : 0;
}

int onRequestStart(void *user, char *, char *, int, int)
{
    auto *t = static_cast<Transfer *>(user);
    t->requestStarted = true;
    t->touch();
    return CURL_PREREQFUNC_OK;
}

// With the loopback switch on, no connection may leave the machine, redirects included.
curl_socket_t onOpenSocket(void *user, curlsocktype, struct curl_sockaddr *address)
{
    Q_UNUSED(user);
    QHostAddress target;
    target.setAddress(&address->addr);
    if (!target.isLoopback())
        return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype, address->protocol);
}

bool isLoopbackHost(QStringView host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host.toString()) && address.isLoopback();
}

int statusCode(const QByteArray &head)
{
    // "HTTP/1.1 302 Found": the three digits after the first space.
    const qsizetype space = head.indexOf(' ');
    if (space < 0)
        return 0;
    return head.mid(space + 1, 3).toInt();
}

bool hasLocation(const QByteArray &head)
{
    return head.toLower().contains("\nlocation:");
}

// Whether the latest complete head is the one the caller gets: not an interim answer and
// not a redirect that is being followed.
bool isFinalHead(const Transfer &t, bool followRedirects)
{
    if (!t.headComplete)
        return false;
    const int code = statusCode(t.head);
    if (code >= 100 && code < 200)
        return false;
    const bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
    return !(followRedirects && redirect && hasLocation(t.head));
}

struct CurlDeleter
{
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
    void operator()(CURLU *u) const { curl_url_cleanup(u); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

bool curlReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return;
        const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
        for (const char *const *p = info->protocols; p && *p; ++p) {
            if (qstrcmp(*p, "http") == 0)
                ready = true;
        }
    });
    return ready;
}

QString failWith(HttpExchange &x, QStringView text)
{
    x.status = text.toString();
    return {};
}

template<typename T> bool set(CURL *h, CURLoption option, T value)
{
    return curl_easy_setopt(h, option, value) == CURLE_OK;
}

} // namespace

QString HttpClient::requestHere(HttpExchange &x, const std::atomic<bool> &cancel)
{
    if (!curlReady())
        return failWith(x, httpError::unsupported);

    // The address: only http and https, with a host. Non-ASCII parts are percent-encoded
    // as UTF-8 first, as a browser does.
    const QUrl parsed(x.url, QUrl::StrictMode);
    const QByteArray encodedUrl = parsed.toEncoded();
    std::unique_ptr<CURLU, CurlDeleter> url(curl_url());
    char *scheme = nullptr;
    char *host = nullptr;
    if (!parsed.isValid() || parsed.host().isEmpty() || !url
        || curl_url_set(url.get(), CURLUPART_URL, encodedUrl.constData(), 0) != CURLUE_OK
        || curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK
        || curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        curl_free(scheme);
        curl_free(host);
        return failWith(x, httpError::badUrl);
    }
    const bool secure = qstricmp(scheme, "https") == 0;
    const bool plain = qstricmp(scheme, "http") == 0;
    QString hostText = QString::fromLatin1(host);
    curl_free(scheme);
    curl_free(host);
    if ((!secure && !plain) || hostText.isEmpty())
        return failWith(x, httpError::badUrl);
    if (hostText.startsWith(u'[') && hostText.endsWith(u']'))
        hostText = hostText.mid(1, hostText.size() - 2);

    NetworkConfig network;
    network.applyEnvironment();
    const qint64 timeoutMs = 1000LL * (x.timeoutSeconds > 0 ? x.timeoutSeconds : defaultTimeoutSeconds);
    Transfer t { cancel, std::chrono::milliseconds(timeoutMs), network.loopbackOnly() };

    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        return failWith(x, httpError::session);
    CURL *h = handle.get();

    // Session: direct, or through the named proxy. An explicit empty proxy and no-proxy
    // list keep curl from taking either from the environment.
    const QByteArray proxy = x.proxy.isEmpty() ? QByteArray() : "http://" + gbk::encodeLossy(x.proxy);
    if (!set(h, CURLOPT_PROXY, proxy.constData()) || !set(h, CURLOPT_NOPROXY, "")
        || !set(h, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP)) || !set(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L))
        return failWith(x, httpError::session);

    if (!set(h, CURLOPT_CURLU, url.get()))
        return failWith(x, httpError::connection);

    // The request: method, HTTP/1.1, and the callbacks that watch its phases.
    const QByteArray redirectProtocols = secure ? "https" : "http,https";
    bool requestOk = set(h, CURLOPT_NOSIGNAL, 1L) && set(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1))
        && set(h, CURLOPT_PROTOCOLS_STR, "http,https")
        && set(h, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols.constData())
        && set(h, CURLOPT_MAXREDIRS, long(maxRedirects)) && set(h, CURLOPT_HEADERFUNCTION, onHeader)
        && set(h, CURLOPT_HEADERDATA, &t) && set(h, CURLOPT_WRITEFUNCTION, onBody) && set(h, CURLOPT_WRITEDATA, &t)
        && set(h, CURLOPT_XFERINFOFUNCTION, onProgress) && set(h, CURLOPT_XFERINFODATA, &t)
        && set(h, CURLOPT_NOPROGRESS, 0L) && set(h, CURLOPT_PREREQFUNCTION, onRequestStart)
        && set(h, CURLOPT_PREREQDATA, &t);
    if (t.loopbackOnly)
        requestOk = requestOk && set(h, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    const char *verb = x.method == HttpExchange::post ? "POST"
        : x.method == HttpExchange::head              ? "HEAD"
        : x.method == HttpExchange::put               ? "PUT"
                                                      : "GET";
    if (x.method == HttpExchange::head) {
        requestOk = requestOk && set(h, CURLOPT_NOBODY, 1L);
    } else if (x.method == HttpExchange::post || !x.body.isEmpty()) {
        // The body goes out with whatever method was asked for, its length declared.
        requestOk = requestOk && set(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(x.body.size()))
            && set(h, CURLOPT_POSTFIELDS, x.body.constData());
        if (x.method != HttpExchange::post)
            requestOk = requestOk && set(h, CURLOPT_CUSTOMREQUEST, verb);
    } else if (x.method == HttpExchange::put) {
        requestOk = requestOk && set(h, CURLOPT_CUSTOMREQUEST, verb);
    }
    if (!requestOk)
        return failWith(x, httpError::request);

    if (!set(h, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs)))
        return failWith(x, httpError::timeouts);

    // Basic credentials, sent with the first request as the service does.
    const QByteArray user = gbk::encodeLossy(x.user);
    const QByteArray password = gbk::encodeLossy(x.password);
    const QByteArray proxyUser = gbk::encodeLossy(x.proxyUser);
    const QByteArray proxyPassword = gbk::encodeLossy(x.proxyPassword);
    if (!user.isEmpty() && !password.isEmpty()
        && !(set(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC)) && set(h, CURLOPT_USERNAME, user.constData())
            && set(h, CURLOPT_PASSWORD, password.constData())))
        return failWith(x, httpError::credentials);
    if (!proxyUser.isEmpty() && !proxyPassword.isEmpty()
        && !(set(h, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC)) && set(h, CURLOPT_PROXYUSERNAME, proxyUser.constData())
            && set(h, CURLOPT_PROXYPASSWORD, proxyPassword.constData())))
        return failWith(x, httpError::credentials);

    // Given cookies switch on the in-memory cookie engine, so cookies set on the way
    // through redirects are sent on; without them nothing is kept.
    if (x.cookies && !set(h, CURLOPT_COOKIEFILE, ""))
        return failWith(x, httpError::cookieOption);
    if (!set(h, CURLOPT_FOLLOWLOCATION, x.noRedirect ? 0L : 1L))
        return failWith(x, httpError::redirectOption);

    const auto lines = http::headerLines(http::buildHeaderBlock(x.extraHeaders, x.cookies.value_or(QString())));
    if (!lines)
        return failWith(x, httpError::headers);
    std::unique_ptr<curl_slist, CurlDeleter> headerList;
    // The service never asks for "100 Continue"; curl would for a large body.
    QByteArrayList wire { "Expect:" };
    for (const http::HeaderLine &line : *lines)
        wire.append(gbk::encodeLossy(QString(line.name + u": " + line.value)));
    for (const QByteArray &line : std::as_const(wire)) {
        curl_slist *grown = curl_slist_append(headerList.get(), line.constData());
        if (!grown)
            return failWith(x, httpError::headers);
        (void)headerList.release();
        headerList.reset(grown);
    }
    if (!set(h, CURLOPT_HTTPHEADER, headerList.get()))
        return failWith(x, httpError::headers);

    if (t.loopbackOnly
        && (!isLoopbackHost(hostText) || (!x.proxy.isEmpty() && !isLoopbackHost(x.proxy.section(u':', 0, 0)))))
        return failWith(x, httpError::send);

    const CURLcode rc = curl_easy_perform(h);
    const bool finalHead = isFinalHead(t, !x.noRedirect);
    if (rc != CURLE_OK) {
        if (!finalHead) {
            curl_off_t uploaded = 0;
            curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &uploaded);
            const bool requestOut = t.headComplete // an interim or redirect answer came back
                || (t.requestStarted && rc != CURLE_SEND_ERROR && uploaded >= curl_off_t(x.body.size()));
            return failWith(x, requestOut ? httpError::noResponse : httpError::send);
        }
        x.status = httpError::read.toString();
    } else if (!finalHead) {
        return {};
    }

    const http::ResponseHead head = http::readResponseHead(gbk::decodeLossy(t.head));
    x.responseHeaders = head.headers;
    x.status = head.status;
    x.newCookies = head.newCookies;
    if (head.location)
        x.location = *head.location;
    if (x.cookies)
        x.cookies = http::mergeCookies(*x.cookies, x.newCookies);
    x.bodyBytes = t.body;
    return http::bodyText(t.body);
}

bool isHttpError(QStringView status)
{
    for (QStringView text : { httpError::unsupported, httpError::badUrl, httpError::session, httpError::connection,
             httpError::request, httpError::timeouts, httpError::credentials, httpError::cookieOption,
             httpError::redirectOption, httpError::headers, httpError::send, httpError::noResponse, httpError::read }) {
        if (status == text)
            return true;
    }
    return false;
}

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFutureWatcher<Outcome>(this))
{
    connect(m_watcher, &QFutureWatcherBase::finished, this, &HttpClient::takeOutcome);
}

HttpClient::~HttpClient()
{
    // Not waited for: the worker sees the flag, gives up and drops its outcome.
    if (m_cancel)
        *m_cancel = true;
}

bool HttpClient::request(HttpExchange exchange)
{
    if (isRunning())
        return false;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    // The worker owns its copy of the exchange and the flag; it never touches this object,
    // which may be gone by the time it ends. The watcher brings the outcome back here.
    m_watcher->setFuture(QtConcurrent::run([x = std::move(exchange), cancel = m_cancel]() mutable {
        QString result = requestHere(x, *cancel);
        return Outcome { std::move(x), std::move(result) };
    }));
    return true;
}

bool HttpClient::isRunning() const
{
    return m_cancel != nullptr;
}

void HttpClient::takeOutcome()
{
    m_cancel.reset();
    const Outcome outcome = m_watcher->result();
    m_exchange = outcome.exchange;
    m_result = outcome.result;
    Q_EMIT finished(m_result);
}
