/*
 * Pairs each listing with the oldest request still unanswered, and passes a listing to
 * unaskedListing when no request is waiting.
 */
#include "ListingRequests.h"

#include "protocol/Messages.h"
#include "wire/PhoneLink.h"

ListingRequests::ListingRequests(PhoneLink &link, QObject *parent)
    : QObject(parent)
    , m_link(link)
{
}

bool ListingRequests::request(QStringView phoneFolder, const QObject *asker, Taker take)
{
    if (!m_link.sendCommand(msg::expandDirRequest(phoneFolder)))
        return false;
    m_unanswered.append({ asker, std::move(take) });
    return true;
}

void ListingRequests::route(const msg::DirectoryListing &listing)
{
    if (m_unanswered.isEmpty()) {
        Q_EMIT unaskedListing(listing);
        return;
    }
    const Request request = m_unanswered.takeFirst();
    // The request leaves the queue even when its asker has gone, so later listings still pair with
    // their own requests.
    if (request.asker)
        request.take(listing);
}

void ListingRequests::forget()
{
    m_unanswered.clear();
}
