#include "Settings.h"

#include "IniText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcSettings, "dozozadur.settings", QtInfoMsg)

constexpr auto fileName = "set.ini"_L1;

// The file's bytes: empty when there is no file, nullopt when it exists but cannot be
// read whole (a write must then leave it alone rather than replace it). Only a regular
// file is opened: a pipe or a device under that name would block the window's thread.
std::optional<QByteArray> load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QByteArray();
    if (!info.isFile()) {
        qCDebug(lcSettings) << "not a regular file:" << path;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcSettings) << "cannot read" << path << file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.read(ini::maxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > ini::maxFileSize) {
        qCDebug(lcSettings) << "unreadable or too large:" << path;
        return std::nullopt;
    }
    return bytes;
}

} // namespace

Settings::Settings(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString Settings::defaultFilePath()
{
    return defaultFilePathFor(QCoreApplication::applicationDirPath());
}

QString Settings::defaultFilePathFor(const QString &programDir)
{
    // An installed copy is known by its desktop entry in the data folder beside its bin
    // folder: that bin folder is shared by every user, even when root may write into it.
    const bool installed = QFileInfo::exists(
        programDir + u"/../share/applications/"_s + QLatin1StringView(DOZOZADUR_APP_ID) + u".desktop"_s);
    const QString besideProgram = programDir + u'/' + fileName;
    if (!installed && (QFileInfo::exists(besideProgram) || QFileInfo(programDir).isWritable()))
        return besideProgram;
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(configDir);
    return configDir + u'/' + fileName;
}

QString Settings::readSetting(QStringView section, QStringView key, QStringView defaultValue) const
{
    const std::optional<QByteArray> text = load(m_filePath);
    if (!text)
        return defaultValue.toString();
    std::optional<QString> value = ini::findValue(*text, section, key);
    return value ? std::move(*value) : defaultValue.toString();
}

bool Settings::writeSetting(QStringView section, QStringView key, QStringView value)
{
    return updateSetting(section, key, [value](const QString &) { return value.toString(); });
}

bool Settings::updateSetting(QStringView section, QStringView key, const Change &change)
{
    // Beside the file (the linked one when set.ini is a link), so every copy that shares
    // the file shares the lock; a lock left by a copy that died is taken over.
    const QString linked = QFileInfo(m_filePath).canonicalFilePath();
    QLockFile lock((linked.isEmpty() ? m_filePath : linked) + u".lock"_s);
    if (!lock.tryLock(lockWaitMs)) {
        qCDebug(lcSettings) << "cannot lock" << m_filePath << lock.error();
        return false;
    }
    const std::optional<QByteArray> before = load(m_filePath);
    if (!before)
        return false;
    const std::optional<QString> value = change(ini::findValue(*before, section, key).value_or(QString()));
    if (!value)
        return true;
    const std::optional<QByteArray> after = ini::setValue(*before, section, key, *value);
    if (!after) {
        qCDebug(lcSettings) << "refused to store" << section << key;
        return false;
    }
    if (*after == *before)
        return true;

    // Written beside the old file and renamed over it, so that a failure or a crash
    // midway leaves the old file as it was. Unbuffered, because a buffered QSaveFile
    // (Qt 6.4) commits a short write such as a full disk as success: the count that
    // write() returns is the only sign of it.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(*after) != after->size()
        || !file.commit()) {
        qCDebug(lcSettings) << "cannot write" << m_filePath << file.errorString();
        return false;
    }
    return true;
}
