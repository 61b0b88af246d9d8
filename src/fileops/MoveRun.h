#pragma once

#include <QObject>

class PhoneLink;
class PhonePane;
struct PendingLists;
struct TransferRunState;

// Cut phone files moving into another phone folder, one "|本机移动|" at a time: the
// phone's reply to each asks for the next.
class MoveRun final : public QObject
{
    Q_OBJECT

public:
    MoveRun(TransferRunState &run, PendingLists &pending, PhoneLink &link, const PhonePane &phonePane,
        QObject *parent = nullptr);

    // The phone has moved entry uploadIndex: move the next, or end the move after the
    // last.
    void continueMove();

Q_SIGNALS:
    // The phone folder shown has changed on the phone.
    void phoneFolderChanged();

private:
    TransferRunState &m_run;
    PendingLists &m_pending;
    PhoneLink &m_link;
    const PhonePane &m_phonePane;
};
