#pragma once

#include "DownloadLink.h"

#include <QDialog>
#include <QImage>

class Prompter;
class QLabel;
class QPushButton;
class Settings;

// "手机端下载": the phone program's download link as a QR code to scan, and a button
// that asks the web service for the link anew. Opened window-modal with open(); it
// deletes itself when closed.
class DownloadWindow final : public QDialog
{
    Q_OBJECT

public:
    // The download button: while a phone is connected, asks first whether to go on;
    // then opens the window, which shows the code at once.
    static void openFor(QWidget *parent, Settings &settings, Prompter &prompter, bool phoneConnected);

    DownloadWindow(Settings &settings, Prompter &prompter, QWidget *parent = nullptr);

    // The cached link's code. When nothing is cached the service is asked first and the
    // code is drawn when its answer comes; the button rests meanwhile.
    void showQrCode();
    // "下载最新版": ask anew and say what came of it. Only a link obtained replaces the one
    // cached; without one the window goes on showing the cached link's code.
    void fetchLatest();

    bool isFetching() const { return m_fetching; }

    // The picture the code is drawn from (the symbol alone, scaled to the box on screen).
    QImage codePicture() const { return m_code; }

    static QString noAddressText();
    // Why an answer brought no link; empty for one that did.
    static QString failureText(const downloadLink::Answer &answer);

private:
    void askService();
    void takeAnswer(const downloadLink::Answer &answer);
    void drawCode(const QString &link);
    void showNoCode(const QString &reason);
    void setFetching(bool fetching);

    Settings &m_settings;
    Prompter &m_prompter;
    QLabel *m_picture; // 图片框1
    QPushButton *m_fetchButton; // 按钮1
    QImage m_code;
    bool m_fetching = false;
    bool m_reportAnswer = false; // the button asked: say what the service gave
};
