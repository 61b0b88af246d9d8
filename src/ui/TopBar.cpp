#include "TopBar.h"

#include "Controls.h"
#include "Pictures.h"

#include <QEvent>
#include <QMouseEvent>

using namespace Qt::StringLiterals;
using namespace controls;

TopBar::TopBar(QWidget *window)
    : QWidget(window)
{
    setObjectName(u"顶栏"_s);
    setGeometry(0, 0, window->width(), 22);
    m_phonePicture = pictureBox(this, u"图片框2"_s, { 96, 3, 16, 16 }, pictures::phone());
    m_connectionHint = place(
        new QLabel(u"请将手机连接WIFI,并打开手机端程序,点击连接"_s, this), u"连接提示标签"_s, { 184, 4, 272, 16 });
    setTextColour(m_connectionHint, red);
    m_connectionHint->installEventFilter(this);
    m_cutButton = imageButton(this, u"剪切按钮"_s, { 526, 3, 16, 16 }, pictures::cut());
    m_copyButton = imageButton(this, u"复制按钮"_s, { 554, 3, 16, 16 }, pictures::copy());
    m_pasteButton = imageButton(this, u"粘贴按钮"_s, { 582, 3, 16, 16 }, pictures::paste());
    m_deleteButton = imageButton(this, u"删除按钮"_s, { 610, 3, 16, 16 }, pictures::remove());
    m_downloadButton = imageButton(this, u"下载按钮"_s, { 666, 3, 16, 16 }, pictures::download());
    m_infoButton = imageButton(this, u"信息按钮"_s, { 698, 3, 16, 16 }, pictures::info());
    m_connectButton = imageButton(this, u"连接按钮"_s, { 732, 3, 16, 16 }, pictures::disconnected());
    m_statusLabel = place(new QLabel(u"已断开"_s, this), u"标签1"_s, { 749, 3, 49, 16 });
    setTextColour(m_statusLabel, blue);
    // The bar lies over the tab strip: only its controls take the mouse.
    maskToControls(this);
}

void TopBar::showConnectionState(bool connected)
{
    m_statusLabel->setText(connected ? u"已连接"_s : u"已断开"_s);
    setTextColour(m_statusLabel, connected ? red : blue);
    m_connectButton->setIcon(connected ? pictures::connected() : pictures::disconnected());
}

void TopBar::showConnectionHint(const QString &text)
{
    m_connectionHint->setText(text);
}

bool TopBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_connectionHint && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        Q_EMIT connectionHintClicked();
    return QWidget::eventFilter(watched, event);
}
