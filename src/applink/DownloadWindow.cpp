#include "DownloadWindow.h"

#include "HttpClient.h"
#include "LinkFetch.h"
#include "QrPicture.h"
#include "prompt/Prompter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *installedQuestion = QT_TRANSLATE_NOOP("DownloadWindow", "您已经安装手机端,还要下载吗?");
constexpr const char *fetchedNotice = QT_TRANSLATE_NOOP("DownloadWindow", "现在已经获取最新版下载二维码，请用手机扫描二维码下载！");
constexpr const char *unreachableNotice = QT_TRANSLATE_NOOP("DownloadWindow", "无法连接下载服务，没有获取到下载二维码。\r\n原因：%1");
constexpr const char *noLinkNotice = QT_TRANSLATE_NOOP("DownloadWindow", "下载服务的回应里没有下载地址，没有获取到下载二维码。\r\n回应：%1");
constexpr const char *keptNotice = QT_TRANSLATE_NOOP("DownloadWindow", "\r\n仍显示之前获取的下载二维码。");
constexpr const char *instructions = QT_TRANSLATE_NOOP("DownloadWindow",
    "\r\n下载说明:\r\n"
    "    如果您没有安装Pemblo手机端，请用手机扫描左侧二维码下载手机端。\r\n"
    "    下载完毕后，点击安装下载的文件，运行手机端后点击“连接”。");

// The code's own settings: version 1 at least, error correction M, a small quiet zone
// (which is cut off anyway).
const qr::PictureSettings codeSettings { 1, 1, 0.15 };

// A picture box that fills itself with its picture pixel for pixel: smoothing would blur
// the modules of a large code into grey.
class PictureBox final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QPixmap picture = pixmap();
        if (picture.isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.drawPixmap(rect(), picture);
    }
};

// The exchange's own failure texts in the window's language; a server's status line as it came.
QString shownStatus(const QString &status)
{
    return isHttpError(status) ? QCoreApplication::translate("httpError", status.toUtf8().constData()) : status;
}

} // namespace

void DownloadWindow::openFor(QWidget *parent, Settings &settings, Prompter &prompter, bool phoneConnected)
{
    const QPointer<QWidget> guard(parent);
    const auto open = [guard, parent, &settings, &prompter] {
        if (parent && !guard)
            return;
        auto *window = new DownloadWindow(settings, prompter, parent);
        window->open();
        window->showQrCode();
    };
    if (!phoneConnected) {
        open();
        return;
    }
    prompter.askYesNo(tr(installedQuestion), [open](bool yes) {
        if (yes)
            open();
    });
}

DownloadWindow::DownloadWindow(Settings &settings, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_prompter(prompter)
{
    setObjectName(u"手机端下载"_s);
    setWindowTitle(tr("手机端下载"));
    setFixedSize(416, 296);
    setAttribute(Qt::WA_DeleteOnClose);

    m_picture = new PictureBox(this);
    m_picture->setObjectName(u"图片框1"_s);
    m_picture->setGeometry(1, 8, 256, 256);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setWordWrap(true);

    auto *label = new QLabel(tr(instructions), this);
    label->setObjectName(u"标签1"_s);
    label->setGeometry(274, -6, 127, 263);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_fetchButton = new QPushButton(tr("下载最新版"), this);
    m_fetchButton->setObjectName(u"按钮1"_s);
    m_fetchButton->setGeometry(272, 236, 128, 32);
    m_fetchButton->setAutoDefault(false);
    connect(m_fetchButton, &QPushButton::clicked, this, &DownloadWindow::fetchLatest);
}

QString DownloadWindow::noAddressText()
{
    return tr("没有设置下载服务地址，无法获取下载二维码。\r\n请在 set.ini 的 [%1] 一节写入 %2=主机名或地址[:端口]。")
        .arg(downloadLink::section, downloadLink::hostKey);
}

void DownloadWindow::showQrCode()
{
    const QString link = downloadLink::cached(m_settings);
    if (!link.isEmpty()) {
        drawCode(link);
        return;
    }
    askService();
}

void DownloadWindow::askService()
{
    const QString url = downloadLink::serviceUrl(m_settings);
    if (url.isEmpty()) {
        // Nobody named a service: ask no one.
        takeAnswer({ downloadLink::Outcome::noAddress, QString(), QString() });
        return;
    }
    // The request belongs to the window's parent when there is one: the user may close
    // the window while the service is slow, and its answer is still to be cached.
    QObject *owner = parentWidget() ? static_cast<QObject *>(parentWidget()) : this;
    auto *fetch = new LinkFetch(m_settings, owner);
    connect(fetch, &LinkFetch::finished, this, &DownloadWindow::takeAnswer);
    setFetching(true);
    fetch->start(url);
}

void DownloadWindow::fetchLatest()
{
    if (m_fetching)
        return;
    m_reportAnswer = true;
    // The cached link stays until a new one comes: a failed request must not cost the
    // user a code that worked.
    askService();
}

QString DownloadWindow::failureText(const downloadLink::Answer &answer)
{
    switch (answer.outcome) {
    case downloadLink::Outcome::obtained:
        return {};
    case downloadLink::Outcome::noAddress:
        return noAddressText();
    case downloadLink::Outcome::unreachable:
        return tr(unreachableNotice).arg(shownStatus(answer.status));
    case downloadLink::Outcome::noLink:
        return tr(noLinkNotice).arg(shownStatus(answer.status));
    }
    return {};
}

void DownloadWindow::takeAnswer(const downloadLink::Answer &answer)
{
    setFetching(false);
    const bool obtained = answer.outcome == downloadLink::Outcome::obtained;
    // Without a new link the one cached before, if any, is still the one to scan.
    const QString link = obtained ? answer.link : downloadLink::cached(m_settings);
    if (link.isEmpty())
        showNoCode(failureText(answer));
    else
        drawCode(link);
    if (!std::exchange(m_reportAnswer, false))
        return;
    if (obtained)
        m_prompter.inform(tr(fetchedNotice));
    else
        m_prompter.inform(failureText(answer) + (link.isEmpty() ? QString() : tr(keptNotice)));
}

void DownloadWindow::drawCode(const QString &link)
{
    m_code = qr::picture(link, codeSettings);
    m_picture->setText(QString());
    m_picture->setPixmap(QPixmap::fromImage(m_code));
}

void DownloadWindow::showNoCode(const QString &reason)
{
    // A code of no link would scan as nothing: the reason stands in its place.
    m_code = QImage();
    m_picture->setPixmap(QPixmap());
    m_picture->setText(reason);
}

void DownloadWindow::setFetching(bool fetching)
{
    m_fetching = fetching;
    m_fetchButton->setEnabled(!fetching);
    if (fetching)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}
