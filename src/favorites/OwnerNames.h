#pragma once

#include <QObject>
#include <QString>

class Prompter;
class Settings;
class TopBar;
struct PhoneFolderState;

// The phone owner's name, kept in set.ini per phone key and shown in the connection hint
// line of the top bar. Clicking that line gives the phone a name or changes it.
class OwnerNames final : public QObject
{
    Q_OBJECT

public:
    OwnerNames(const PhoneFolderState &phoneFolder, Settings &settings, TopBar &topBar, Prompter &prompter,
        QObject *parent = nullptr);

    // A listing named the phone: its owner's name, or "未登记".
    void showOwnerOf(const QString &phoneKey);
    void showDisconnected();
    // A click on the hint line: while it names the connected phone, the box offers the
    // name recorded (none for "未登记") and records the name typed.
    void recordOwner();

private:
    const PhoneFolderState &m_phoneFolder;
    Settings &m_settings;
    TopBar &m_topBar;
    Prompter &m_prompter;
};
