#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class MainWindow;
class PhoneLink;
class Prompter;
class TextWindow;
struct AppState;

// Short texts both ways: the text window sends the box's text to the phone, and a text
// from the phone pops the window up (or replaces the box of the open one).
class TextExchange final : public QObject
{
    Q_OBJECT

public:
    TextExchange(AppState &state, MainWindow &window, PhoneLink &link, Prompter &prompter, QObject *parent = nullptr);

    // Opens the window modally, showing the text that waits in pendingText.
    void open();
    // A text from the phone.
    void deliver(const QString &text);

    // The open window; null while it is closed.
    TextWindow *window() const;

private:
    void send();
    void copy();

    AppState &m_state;
    MainWindow &m_window;
    PhoneLink &m_link;
    Prompter &m_prompter;
    QPointer<TextWindow> m_textWindow;
};
