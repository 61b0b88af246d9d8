#include "ListingRequests.h"

#include "protocol/Messages.h"
#include "wire/PhoneLink.h"

ListingRequests::ListingRequests(PhoneLink &link, QObject *parent)
    : QObject(parent)
    , m_link(link)
{
}

bool ListingRequests::request(QStringView phoneFolder, Asker asker)
{
    if (!m_link.sendCommand(msg::expandDirRequest(phoneFolder)))
        return false;
    m_unanswered.append(asker);
    return true;
}

void ListingRequests::route(const QString &listing)
{
    const Asker asker = m_unanswered.isEmpty() ? Asker::phonePane : m_unanswered.takeFirst();
    if (asker == Asker::folderWalk)
        Q_EMIT folderWalkListing(listing);
    else
        Q_EMIT phonePaneListing(listing);
}

void ListingRequests::forget()
{
    m_unanswered.clear();
}
