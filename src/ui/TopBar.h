#pragma once

#include "Controls.h"

#include <QWidget>

class QLabel;
class QToolButton;

// The strip above the tabs: the phone picture, the connection hint (owner name line),
// the edit buttons, the download, information and connect buttons and the status label.
class TopBar final : public QWidget
{
    Q_OBJECT

public:
    explicit TopBar(QWidget *window);

    // The status label, the connect button's picture and its tip follow the state.
    void showConnectionState(bool connected);
    void showConnectionHint(const QString &text);

    // Adds the room the captions of the bar need at its font.
    void needRoom(controls::CaptionRoom &room) const;
    // growth: the window's size minus its designed size.
    void arrange(const controls::CaptionRoom &room, QSize growth);

    QLabel *phonePicture() const { return m_phonePicture; }
    QLabel *connectionHint() const { return m_connectionHint; }
    QToolButton *cutButton() const { return m_cutButton; }
    QToolButton *copyButton() const { return m_copyButton; }
    QToolButton *pasteButton() const { return m_pasteButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QToolButton *downloadButton() const { return m_downloadButton; }
    QToolButton *infoButton() const { return m_infoButton; }
    QToolButton *connectButton() const { return m_connectButton; }
    QLabel *statusLabel() const { return m_statusLabel; }

Q_SIGNALS:
    // The left mouse button went down on the connection hint.
    void connectionHintClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_phonePicture; // 图片框2
    QLabel *m_connectionHint; // 连接提示标签
    QToolButton *m_cutButton; // 剪切按钮
    QToolButton *m_copyButton; // 复制按钮
    QToolButton *m_pasteButton; // 粘贴按钮
    QToolButton *m_deleteButton; // 删除按钮
    QToolButton *m_downloadButton; // 下载按钮
    QToolButton *m_infoButton; // 信息按钮
    QToolButton *m_connectButton; // 连接按钮
    QLabel *m_statusLabel; // 标签1
    controls::Arrangement m_arrangement;
};
