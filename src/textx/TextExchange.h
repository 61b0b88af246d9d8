#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class ConnectionManager;
class Prompter;
class TextWindow;
class QWidget;

// Short texts both ways: the text window sends the box's text to the phone, and a text
// from the phone pops the window up (or replaces the box of the open one).
class TextExchange final : public QObject
{
    Q_OBJECT

public:
    // The most characters a text from the phone may show: the box lays out a line in
    // one go, and a text of megabytes without a break holds the window for minutes.
    static constexpr qsizetype maxTextLength = 64 * 1024;

    TextExchange(QWidget &window, ConnectionManager &connection, Prompter &prompter, QObject *parent = nullptr);

    // Opens the window modally, showing the text that waits in pendingText.
    void open();
    // A text from the phone; one longer than maxTextLength is cut, and the user told.
    void deliver(const QString &text);

    // The open window; null while it is closed.
    TextWindow *window() const;
    const QString &pendingText() const { return m_pendingText; }

private:
    void send();
    void copy();
    QString boxText() const;

    QWidget &m_window;
    // The last text received, waiting to be shown.
    QString m_pendingText;
    // The line end of the text shown: the phone's own, CR LF unless it wrote bare LFs.
    QString m_lineEnd = QStringLiteral("\r\n");
    ConnectionManager &m_connection;
    Prompter &m_prompter;
    QPointer<TextWindow> m_textWindow;
};
