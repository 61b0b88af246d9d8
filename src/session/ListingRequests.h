#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

class PhoneLink;

// Who each directory listing is for. A listing names no request, but the phone answers
// "|展开目录|" requests one after another in the order they came, so a listing belongs to
// the oldest request still unanswered. Every listing request goes out through here, so
// a folder walk's listings never reach the phone list and the user's never the walk.
class ListingRequests final : public QObject
{
    Q_OBJECT

public:
    enum class Asker { phonePane, folderWalk };

    explicit ListingRequests(PhoneLink &link, QObject *parent = nullptr);

    // Sends "|展开目录|" + folder and remembers who asked; false when it did not go out.
    bool request(QStringView phoneFolder, Asker asker);
    // A listing has arrived: it goes to whoever asked for it; one nobody asked for goes
    // to the phone list, as before there were other askers.
    void route(const QString &listing);
    // The phone has gone: its answers will never come.
    void forget();

Q_SIGNALS:
    void phonePaneListing(const QString &listing);
    void folderWalkListing(const QString &listing);

private:
    PhoneLink &m_link;
    QList<Asker> m_unanswered; // oldest first
};
