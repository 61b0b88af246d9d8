#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// set.ini: the program's only configuration, GBK on disk, in the form of a Windows
// private-profile file because users bring their old files along. Section and key
// names match without regard to letter case, the first occurrence wins, lines this
// program does not touch are kept byte for byte, lines end in CR LF, and a write
// replaces the file atomically. The file is opened for each single read or write, and
// each change is made to the file as it is at that moment under a lock that every copy of
// the program takes, so two copies sharing the file never undo each other's changes.
class Settings final
{
public:
    explicit Settings(QString filePath);

    // The program's folder when set.ini is there or the folder is writable, otherwise
    // the per-user configuration folder, which an installed copy always uses.
    static QString defaultFilePath();
    static QString defaultFilePathFor(const QString &programDir);

    QString filePath() const { return m_filePath; }

    // The stored value, or defaultValue when the file, the section or the key is missing.
    QString readSetting(QStringView section, QStringView key, QStringView defaultValue = {}) const;
    // Creates the file and the section as needed. False when the file could not be written,
    // or a text has no GBK form or would not stay on its own line (a line break, "=" in a
    // key, "]" in a section name); the file on disk is then unchanged.
    bool writeSetting(QStringView section, QStringView key, QStringView value);
    // What change makes of the value stored now (empty when missing) becomes the value;
    // nullopt from change leaves the file as it is. Read and written under the lock.
    using Change = std::function<std::optional<QString>(const QString &stored)>;
    bool updateSetting(QStringView section, QStringView key, const Change &change);

    // How long a change waits for another copy of the program to finish its own.
    static constexpr int lockWaitMs = 5000;

private:
    QString m_filePath;
};
