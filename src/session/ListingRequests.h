#pragma once

#include "protocol/Messages.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <functional>

class PhoneLink;

// Who each directory listing is for. A listing names no request, but the phone answers
// "|展开目录|" requests one after another in the order they came, so a listing belongs to
// the oldest request still unanswered. Every listing request goes out through here, so
// a folder walk's listings never reach the phone list and the user's never the walk.
class ListingRequests final : public QObject
{
    Q_OBJECT

public:
    // Takes the listing that answers a request.
    using Taker = std::function<void(const msg::DirectoryListing &listing)>;

    explicit ListingRequests(PhoneLink &link, QObject *parent = nullptr);

    // Sends "|展开目录|" + folder; the listing that answers it goes to take, unless asker
    // is gone by then. False when the request did not go out.
    bool request(QStringView phoneFolder, const QObject *asker, Taker take);
    // A listing has arrived: it goes to whoever asked for it.
    void route(const msg::DirectoryListing &listing);
    // The phone has gone: its answers will never come.
    void forget();

Q_SIGNALS:
    // A listing nobody asked for; the phone list shows it, as before there were other askers.
    void unaskedListing(const msg::DirectoryListing &listing);

private:
    struct Request
    {
        QPointer<const QObject> asker;
        Taker take;
    };

    PhoneLink &m_link;
    QList<Request> m_unanswered; // oldest first
};
