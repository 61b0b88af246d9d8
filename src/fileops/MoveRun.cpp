#include "MoveRun.h"

#include "browse/PhonePane.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "state/PendingLists.h"
#include "state/TransferRunState.h"

MoveRun::MoveRun(
    TransferRunState &run, PendingLists &pending, PhoneLink &link, const PhonePane &phonePane, QObject *parent)
    : QObject(parent)
    , m_run(run)
    , m_pending(pending)
    , m_link(link)
    , m_phonePane(phonePane)
{
}

void MoveRun::continueMove()
{
    // With no move running phoneCutList is a cut still waiting for its paste: a stray
    // reply must not move those files.
    if (m_run.uploadIndex == 0) {
        Q_EMIT phoneFolderChanged();
        return;
    }
    const int next = ++m_run.uploadIndex;
    if (next > m_pending.phoneCutList.size()) {
        m_run.uploadIndex = 0;
        m_pending.phoneCutList.clear();
        Q_EMIT phoneFolderChanged();
        return;
    }
    m_link.sendCommand(msg::localMoveRequest(m_pending.phoneCutList.at(oneBased(next)), m_phonePane.folder()));
}
