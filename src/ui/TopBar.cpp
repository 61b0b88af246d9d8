/*
 * Builds the bar at its design positions and records in m_arrangement which window edges each
 * control follows. The owner calls needRoom to learn how far the captions overflow their slots at
 * the current font, then arrange to grow the bar and move the controls. showConnectionState and
 * showConnectionHint change the captions. Left presses on the hint label, which has no click
 * signal of its own, come back through the event filter as connectionHintClicked.
 */
#include "TopBar.h"

#include "Controls.h"
#include "Pictures.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace controls;

namespace {

constexpr QSize designSize { 810, 22 };
constexpr QRect hintPlace { 184, 4, 272, 16 };
constexpr QRect statusPlace { 749, 3, 49, 16 };
// Marked for translation under the TopBar context but kept untranslated here. tr() translates them
// where they are shown, and needRoom measures the same tr() text, so the room fits what appears.
constexpr const char *firstHint = QT_TRANSLATE_NOOP("TopBar", "请将手机连接WIFI,并打开手机端程序,点击连接");
constexpr const char *connectedText = QT_TRANSLATE_NOOP("TopBar", "已连接");
constexpr const char *disconnectedText = QT_TRANSLATE_NOOP("TopBar", "已断开");

} // namespace

TopBar::TopBar(QWidget *window)
    : QWidget(window)
{
    setObjectName(u"顶栏"_s);
    setGeometry(QRect(QPoint(0, 0), designSize));
    m_phonePicture = pictureBox(this, u"图片框2"_s, { 96, 3, 16, 16 }, pictures::phone());
    m_connectionHint = place(new QLabel(tr(firstHint), this), u"连接提示标签"_s, hintPlace);
    setTextColour(m_connectionHint, red);
    // The label itself takes the press; this filter turns it into the signal.
    m_connectionHint->installEventFilter(this);
    m_cutButton = imageButton(this, u"剪切按钮"_s, { 526, 3, 16, 16 }, pictures::cut());
    m_copyButton = imageButton(this, u"复制按钮"_s, { 554, 3, 16, 16 }, pictures::copy());
    m_pasteButton = imageButton(this, u"粘贴按钮"_s, { 582, 3, 16, 16 }, pictures::paste());
    m_deleteButton = imageButton(this, u"删除按钮"_s, { 610, 3, 16, 16 }, pictures::remove());
    m_downloadButton = imageButton(this, u"下载按钮"_s, { 666, 3, 16, 16 }, pictures::download());
    m_infoButton = imageButton(this, u"信息按钮"_s, { 698, 3, 16, 16 }, pictures::info());
    m_connectButton = imageButton(this, u"连接按钮"_s, { 732, 3, 16, 16 }, pictures::disconnected());
    m_statusLabel = place(new QLabel(tr(disconnectedText), this), u"标签1"_s, statusPlace);
    setTextColour(m_statusLabel, blue);
    // The hint follows both edges and so stretches with the window, while the buttons and status
    // label follow the right edge.
    m_arrangement = {
        { m_phonePicture, Row::strip, Qt::LeftEdge },
        { m_connectionHint, Row::strip, Qt::LeftEdge | Qt::RightEdge },
        { m_cutButton, Row::strip, Qt::RightEdge },
        { m_copyButton, Row::strip, Qt::RightEdge },
        { m_pasteButton, Row::strip, Qt::RightEdge },
        { m_deleteButton, Row::strip, Qt::RightEdge },
        { m_downloadButton, Row::strip, Qt::RightEdge },
        { m_infoButton, Row::strip, Qt::RightEdge },
        { m_connectButton, Row::strip, Qt::RightEdge },
        { m_statusLabel, Row::strip, Qt::RightEdge },
    };
    // The bar lies over the tab strip: only its controls take the mouse.
    maskToControls(this);
}

void TopBar::needRoom(CaptionRoom &room) const
{
    const QFontMetrics metrics = fontMetrics();
    const QSize hint = metrics.size(Qt::TextSingleLine, tr(firstHint));
    const QSize status = metrics.size(Qt::TextSingleLine, tr(connectedText))
                             .expandedTo(metrics.size(Qt::TextSingleLine, tr(disconnectedText)));
    // Taking the maximum lets several parts add to one CaptionRoom. The figure is negative when a
    // caption already fits; for example, a 300 px hint needs 28 px more.
    room.hint = std::max(room.hint, hint.width() - hintPlace.width());
    room.status = std::max(room.status, status.width() - statusPlace.width());
    // The strip grows by as much as the taller caption exceeds its 16 px slot.
    room.strip = std::max({ room.strip, hint.height() - hintPlace.height(), status.height() - statusPlace.height() });
}

void TopBar::arrange(const CaptionRoom &room, QSize growth)
{
    // Only the height takes room.strip; the width follows the window's growth.
    resize(designSize + QSize(growth.width(), room.strip));
    m_arrangement.apply(room, growth);
    // The buttons left of the status label make way for its wider caption.
    m_statusLabel->setGeometry(m_statusLabel->geometry().adjusted(0, 0, room.status, 0));
    // The mask is rebuilt because the controls have moved and changed size.
    maskToControls(this);
}

void TopBar::showConnectionState(bool connected)
{
    m_statusLabel->setText(tr(connected ? connectedText : disconnectedText));
    // Red marks the connected state and blue the disconnected one.
    setTextColour(m_statusLabel, connected ? red : blue);
    m_connectButton->setIcon(connected ? pictures::connected() : pictures::disconnected());
}

void TopBar::showConnectionHint(const QString &text)
{
    m_connectionHint->setText(text);
}

bool TopBar::eventFilter(QObject *watched, QEvent *event)
{
    // The event is still passed on, so the label handles it as usual.
    if (watched == m_connectionHint && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        Q_EMIT connectionHintClicked();
    return QWidget::eventFilter(watched, event);
}
