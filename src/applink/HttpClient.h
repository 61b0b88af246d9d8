#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// One HTTP or HTTPS exchange: what the caller asks for and, after the call, what came
// back. An output the response does not set keeps the value the caller left in it.
struct HttpExchange
{
    // Request methods; any other number also means GET.
    static constexpr int get = 0;
    static constexpr int post = 1;
    static constexpr int head = 2;
    static constexpr int put = 3;

    // In.
    QString url; // scheme (http or https), host, optional port, path and query
    int method = get;
    QByteArray body; // sent as it is; empty sends no body
    QString extraHeaders; // "Name: value" lines joined by CR LF, no final line break
    bool noRedirect = false;
    QString user; // Basic credentials for the server, used when both are set
    QString password;
    QString proxy; // "host:port"; empty: direct
    QString proxyUser; // Basic credentials for the proxy, used when both are set
    QString proxyPassword;
    int timeoutSeconds = 0; // per phase; 0 or less means 30

    // In and out: when given, sent as the Cookie line and replaced by the merged cookies
    // after the response. Not given: cookies are neither sent nor kept, not even across
    // redirects.
    std::optional<QString> cookies;

    // Out.
    QString newCookies; // the cookies this response set, joined by "; "
    QString responseHeaders; // raw lines of the final response, "Set-Cookie" spelled so
    QString location; // the response's "Location: " value, when it has one
    QString status; // "200 OK", or one of the numbered error texts
    QByteArray bodyBytes;
};

// The numbered failure texts the exchange writes into `status`; the window shows them
// translated (u"" makes each a UTF-16 literal around the marked text).
namespace httpError {
inline constexpr QStringView unsupported = u"" QT_TRANSLATE_NOOP("httpError", "700 当前系统不支持WinHttp服务!");
inline constexpr QStringView badUrl = u"" QT_TRANSLATE_NOOP("httpError", "701 解析URL地址失败!");
inline constexpr QStringView session = u"" QT_TRANSLATE_NOOP("httpError", "702 创建WinHttp会话失败!");
inline constexpr QStringView connection = u"" QT_TRANSLATE_NOOP("httpError", "703 创建WinHttp连接失败!");
inline constexpr QStringView request = u"" QT_TRANSLATE_NOOP("httpError", "704 创建WinHttp请求失败!");
inline constexpr QStringView timeouts = u"" QT_TRANSLATE_NOOP("httpError", "705 设置超时时间失败!");
inline constexpr QStringView credentials = u"" QT_TRANSLATE_NOOP("httpError", "707 设置代理凭证失败!");
inline constexpr QStringView cookieOption = u"" QT_TRANSLATE_NOOP("httpError", "708 禁止自动设置Cookies失败!");
inline constexpr QStringView redirectOption = u"" QT_TRANSLATE_NOOP("httpError", "709 重定向设置失败!");
inline constexpr QStringView headers = u"" QT_TRANSLATE_NOOP("httpError", "710 设置协议头失败!");
inline constexpr QStringView send = u"" QT_TRANSLATE_NOOP("httpError", "711 发送请求失败!");
inline constexpr QStringView noResponse = u"" QT_TRANSLATE_NOOP("httpError", "712 服务器未响应!");
inline constexpr QStringView read = u"" QT_TRANSLATE_NOOP("httpError", "713 读取数据失败!");
} // namespace httpError

// Whether a status text is one of the failure texts above: the exchange then got no
// response head at all (a read failure is replaced by the status line once the head came).
bool isHttpError(QStringView status);

// One exchange at a time, run on a pool thread so the caller's thread never waits;
// finished() comes on the thread this object lives in. Deleting the object abandons a
// running transfer: its worker ends it within about a second and reports to no one.
class HttpClient final : public QObject
{
    Q_OBJECT

public:
    // Bounds on what a response may make us hold.
    static constexpr qsizetype maxHeaderBytes = 1024 * 1024;
    static constexpr qsizetype maxBodyBytes = 64 * 1024 * 1024;
    static constexpr int defaultTimeoutSeconds = 30;
    static constexpr int maxRedirects = 10;

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // Starts the exchange; false, and nothing starts, while another is still running.
    bool request(HttpExchange exchange);
    bool isRunning() const;

    // After finished(): the exchange with its outputs filled in, and the body as text
    // (empty on failure, with the reason in `status`).
    const HttpExchange &exchange() const { return m_exchange; }
    const QString &result() const { return m_result; }

    // The exchange itself, on the calling thread; `cancel` set from another thread ends
    // the transfer within about a second.
    static QString requestHere(HttpExchange &exchange, const std::atomic<bool> &cancel);

Q_SIGNALS:
    void finished(const QString &result);

private:
    struct Outcome
    {
        HttpExchange exchange;
        QString result;
    };

    void takeOutcome();

    // Shared with the worker, which outlives this object when the transfer is abandoned.
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QFutureWatcher<Outcome> *m_watcher;
    HttpExchange m_exchange;
    QString m_result;
};
