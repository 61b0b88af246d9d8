#pragma once

#include "wire/NetworkConfig.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

// Looks for the PC: sends the search datagram to the search port until an announcement
// arrives on the announce port, and reports the address it names.
class PcFinder final : public QObject
{
    Q_OBJECT

public:
    static constexpr int searchIntervalMs = 1000;
    static constexpr qint64 maxDatagramSize = 4096;

    explicit PcFinder(const NetworkConfig &config, QObject *parent = nullptr);

    // Binds the announce port; false with the reason when it cannot.
    bool start(QString *error);
    // Searching sends the first datagram at once, then one per interval.
    void setSearching(bool searching);

Q_SIGNALS:
    void pcAnnounced(const QHostAddress &address);
    void problem(const QString &reason);

private:
    void search();
    void readDatagrams();

    NetworkConfig m_config;
    QUdpSocket m_socket;
    QTimer m_searchTimer;
};
