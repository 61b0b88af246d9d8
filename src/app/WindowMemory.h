#pragma once

#include <QString>
#include <QStringView>

class MainWindow;
class Settings;

// What the window remembers from one run to the next, in a section of set.ini of its
// own beside the phone's: the PC folder shown last, the folder tree's width, and how
// each list shows its rows. Kept when the program closes; a value the program cannot
// write (a folder whose name has no GBK form) is simply not remembered.
class WindowMemory final
{
public:
    static constexpr QStringView section = u"窗口";
    static constexpr QStringView pcFolderKey = u"电脑文件夹";
    static constexpr QStringView treeWidthKey = u"目录树宽度";
    static constexpr QStringView pcListKey = u"电脑文件列表";
    static constexpr QStringView phoneListKey = u"手机文件列表";
    static constexpr QStringView listMode = u"列表";
    static constexpr QStringView detailsMode = u"详细信息";

    explicit WindowMemory(Settings &settings);

    // The PC folder shown last while it is still a folder; home otherwise.
    QString startFolder() const;
    // The tree's width and the lists' modes as they were.
    void restoreLayout(MainWindow &window) const;
    void save(const MainWindow &window, const QString &pcFolder);

private:
    // Writes only what changed, so a window nobody rearranged leaves set.ini as it was.
    void keep(QStringView key, const QString &value, QStringView defaultValue = {});

    Settings &m_settings;
};
