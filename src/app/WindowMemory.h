#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringView>

#include <optional>

class MainWindow;
class QTreeView;
class Settings;

// What the window remembers from one run to the next, in a section of set.ini of its
// own beside the phone's: the window's place and size and whether it was maximised, the
// PC folder shown last, the folder tree's width, how each list shows its rows and which
// column sorts them, and whether hidden PC files show. Kept when the program closes; a
// value the program cannot write (a folder whose name has no GBK form) is simply not
// remembered. Nothing remembered, the window opens as designed.
class WindowMemory final
{
public:
    static constexpr QStringView section = u"窗口";
    static constexpr QStringView positionKey = u"位置";
    static constexpr QStringView sizeKey = u"大小";
    static constexpr QStringView maximisedKey = u"最大化";
    static constexpr QStringView pcFolderKey = u"电脑文件夹";
    static constexpr QStringView treeWidthKey = u"目录树宽度";
    static constexpr QStringView pcListKey = u"电脑文件列表";
    static constexpr QStringView phoneListKey = u"手机文件列表";
    static constexpr QStringView pcSortKey = u"电脑文件排序";
    static constexpr QStringView phoneSortKey = u"手机文件排序";
    static constexpr QStringView hiddenFilesKey = u"显示隐藏文件";
    static constexpr QStringView listMode = u"列表";
    static constexpr QStringView detailsMode = u"详细信息";

    explicit WindowMemory(Settings &settings);

    // The PC folder shown last while it is still a folder; home otherwise.
    QString startFolder() const;
    // The window's place, the tree's width, the lists' modes and orders as they were.
    void restoreLayout(MainWindow &window) const;
    void save(const MainWindow &window, const QString &pcFolder);

    // Pure: where a window last at saved goes on the screens there are now (their
    // available areas, the first the primary one): on the screen it overlaps most, as
    // large as that screen allows but no smaller than minimum, moved in so it is whole
    // on it when it fits; on none of them, near the primary screen's top left corner.
    static QRect placeOnScreens(QRect saved, const QList<QRect> &screens, QSize minimum);
    // Pure: the sort of a list as set.ini keeps it ("名称,升序"), and back; empty and
    // nullopt for the rows in the order they came.
    static QString sortText(int column, Qt::SortOrder order);
    static std::optional<std::pair<int, Qt::SortOrder>> sortFrom(QStringView text);

private:
    void restoreSort(QTreeView *list, QStringView key) const;
    // Writes only what changed, so a window nobody rearranged leaves set.ini as it was.
    void keep(QStringView key, const QString &value, QStringView defaultValue = {});

    Settings &m_settings;
};
