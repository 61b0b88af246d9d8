#pragma once

#include "protocol/Messages.h"

#include <QString>
#include <QStringList>

// One folder of this machine seen as the phone's storage "/sdcard". Phone paths are
// "/"-separated and absolute; every one is checked before the disk is touched, so no
// request reaches outside the folder: not by "..", not by another absolute root and not
// through a link whose target lies outside.
class PhoneStorage final
{
public:
    static constexpr QStringView mountPoint = u"/sdcard";

    explicit PhoneStorage(const QString &rootDir);

    // False when the folder does not exist.
    bool isValid() const { return !m_root.isEmpty(); }
    QString root() const { return m_root; }

    // A phone path mapped onto the disk, or the reason it is refused. Every component
    // must be a name that travels, so nothing the PC could not have been shown is reached.
    struct Location
    {
        QString phonePath; // normalised: "/sdcard" followed by "/name" per component
        QString localPath;
        QString refusal;
        bool isRoot() const { return phonePath == mountPoint; }
        bool ok() const { return refusal.isEmpty(); }
    };
    Location locate(QStringView phonePath) const;

    // The folder's sub-folders and files as full phone paths, sorted by name ignoring
    // case, with sizes and modification times. Entries that cannot travel in a listing
    // (links out, names the protocol cannot carry) are left out and reported in `skipped`.
    // A folder that does not exist lists as empty and is reported in `refusal`.
    struct Listing
    {
        msg::DirectoryListing listing;
        QStringList skipped;
        QString refusal;
    };
    Listing list(QStringView phoneFolder) const;

    // Each returns an empty text on success, otherwise what went wrong.
    QString removeFile(QStringView phonePath) const;
    QString removeFolder(QStringView phonePath) const;
    QString makeFolder(QStringView phonePath) const;
    QString move(QStringView fromPhonePath, QStringView toPhonePath) const;

    // A regular file that may be read and sent.
    Location readableFile(QStringView phonePath) const;
    // A place a new file may be written to (its folder exists; it is not a folder).
    Location writableFile(QStringView phonePath) const;

    // Names the listing and the request layouts can carry: no "|" or "*" (separators of
    // the listing and of pairs), no control characters, and GBK-encodable. A phone's
    // own file system refuses the first two as well.
    static bool nameTravels(QStringView name) { return whyNameStays(name).isEmpty(); }
    // Why a name cannot travel, for the peer's report; empty when it can.
    static QString whyNameStays(QStringView name);

private:
    bool isInside(const QString &canonicalPath) const;

    QString m_root; // canonical
};
