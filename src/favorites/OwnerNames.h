#pragma once

#include <QObject>
#include <QString>

class Settings;
class TopBar;

// The phone owner's name, kept in set.ini per phone key and shown in the connection hint
// line of the top bar.
class OwnerNames final : public QObject
{
    Q_OBJECT

public:
    OwnerNames(Settings &settings, TopBar &topBar, QObject *parent = nullptr);

    // A listing named the phone: its owner's name, or "未登记".
    void showOwnerOf(const QString &phoneKey);
    void showDisconnected();

private:
    Settings &m_settings;
    TopBar &m_topBar;
};
