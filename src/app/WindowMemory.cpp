#include "WindowMemory.h"

#include "settings/Settings.h"
#include "ui/FileList.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeView>

WindowMemory::WindowMemory(Settings &settings)
    : m_settings(settings)
{
}

QString WindowMemory::startFolder() const
{
    const QString folder = m_settings.readSetting(section, pcFolderKey);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void WindowMemory::restoreLayout(MainWindow &window) const
{
    if (const int width = m_settings.readSetting(section, treeWidthKey).toInt(); width > 0)
        window.pc().chooseTreeWidth(width);
    const auto modeOf = [this](QStringView key) {
        return m_settings.readSetting(section, key) == detailsMode ? filelist::Mode::details : filelist::Mode::list;
    };
    filelist::setMode(window.pc().list(), modeOf(pcListKey));
    filelist::setMode(window.phone().list(), modeOf(phoneListKey));
}

void WindowMemory::save(const MainWindow &window, const QString &pcFolder)
{
    const auto modeText = [](const QTreeView *list) {
        return (filelist::mode(list) == filelist::Mode::details ? detailsMode : listMode).toString();
    };
    keep(pcFolderKey, pcFolder);
    const int treeWidth = window.pc().chosenTreeWidth();
    keep(treeWidthKey, treeWidth > 0 ? QString::number(treeWidth) : QString());
    keep(pcListKey, modeText(window.pc().list()), listMode);
    keep(phoneListKey, modeText(window.phone().list()), listMode);
}

void WindowMemory::keep(QStringView key, const QString &value, QStringView defaultValue)
{
    if (m_settings.readSetting(section, key, defaultValue) != value)
        m_settings.writeSetting(section, key, value);
}
