/*
 * Reads and writes the window's remembered layout through Settings, in text forms that do not
 * depend on the window's language. restoreLayout applies each saved item (place, size, maximised
 * state, tree width, list modes, sorts and the hidden-files toggle) only when its stored text
 * parses. save reads the same items back from the window and passes each through keep. keep
 * compares the value with the stored one, or a default, before writing. placeOnScreens, sortText
 * and sortFrom hold the logic that needs no window.
 */
#include "WindowMemory.h"

#include "browse/RowOrder.h"
#include "settings/Settings.h"
#include "ui/EditActions.h"
#include "ui/FileList.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The words set.ini keeps a sort in, whatever language the window speaks.
constexpr QStringView columnWords[] = { u"名称", u"大小", u"修改时间", u"类型" };
// The word table is indexed by column number, so it must hold one word for each column of the
// lists.
static_assert(std::size(columnWords) == roworder::columnCount);
constexpr QStringView ascendingWord = u"升序";
constexpr QStringView descendingWord = u"降序";
constexpr QStringView yes = u"1";
constexpr QStringView no = u"0";

// "a,b" as two integers.
std::optional<QPoint> pairFrom(const QString &text)
{
    const QStringList parts = text.split(u',');
    bool xOk = false;
    bool yOk = false;
    // Exactly two parts are needed, and both must be integers after trimming. "10, 20" gives (10,
    // 20), while "10" or "10,x" gives nullopt.
    if (parts.size() != 2)
        return std::nullopt;
    const int x = parts.at(0).trimmed().toInt(&xOk);
    const int y = parts.at(1).trimmed().toInt(&yOk);
    return xOk && yOk ? std::optional(QPoint(x, y)) : std::nullopt;
}

QString pairText(int a, int b)
{
    return QString::number(a) + u',' + QString::number(b);
}

QList<QRect> availableScreens()
{
    // The primary screen goes first so placeOnScreens can fall back to it as screens.first(). The
    // loop skips it so it is not listed twice.
    QList<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    return areas;
}

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    // The area is computed in 64 bits, so two large int sides cannot overflow an int product.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}
} // namespace

WindowMemory::WindowMemory(Settings &settings)
    : m_settings(settings)
{
}

QString WindowMemory::startFolder() const
{
    const QString folder = m_settings.readSetting(section, pcFolderKey);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QRect WindowMemory::placeOnScreens(QRect saved, const QList<QRect> &screens, QSize minimum)
{
    // With no screens known, the saved rectangle comes back untouched.
    if (screens.isEmpty())
        return saved;
    // max_element keeps the first of equal overlaps. When the window touches no screen, most is
    // the first screen and seen is false.
    const auto most = std::max_element(screens.begin(), screens.end(),
        [&saved](const QRect &a, const QRect &b) { return overlap(saved, a) < overlap(saved, b); });
    const bool seen = overlap(saved, *most) > 0;
    const QRect screen = seen ? *most : screens.first();
    // For example, a saved 3000x2000 window on a 1920x1040 screen with a minimum of 400x300
    // becomes 1920x1040. A size below the minimum grows to it, even past the screen.
    const QSize size = saved.size().boundedTo(screen.size()).expandedTo(minimum);
    const QPoint wanted = seen ? saved.topLeft() : screen.topLeft() + MainWindow::designPosition;
    // A window wider or taller than the screen keeps its top left corner on it.
    const int x = std::clamp(wanted.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    // For example, with a screen spanning x 0 to 1919 and a width of 800, a wanted x of 1500
    // clamps to 1120, so the right edge stays on the screen. std::max keeps the upper bound from
    // dropping below the left edge when the window is wider than the screen.
    const int y = std::clamp(wanted.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return { QPoint(x, y), size };
}

QString WindowMemory::sortText(int column, Qt::SortOrder order)
{
    // Out-of-range columns give empty text. This includes -1, the header's section when a list is
    // not sorted.
    if (column < 0 || column >= roworder::columnCount)
        return {};
    return columnWords[column].toString() + u',' + (order == Qt::AscendingOrder ? ascendingWord : descendingWord);
}

std::optional<std::pair<int, Qt::SortOrder>> WindowMemory::sortFrom(QStringView text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    // Spaces around the comma are ignored on both sides.
    const QStringView column = text.first(comma).trimmed();
    const QStringView order = text.sliced(comma + 1).trimmed();
    const auto found = std::find(std::begin(columnWords), std::end(columnWords), column);
    if (found == std::end(columnWords) || (order != ascendingWord && order != descendingWord))
        return std::nullopt;
    // The column is the word's position in columnWords. A word not in the table, or any order word
    // other than the two, gives nullopt and leaves the list's sort alone.
    return std::pair(
        int(found - std::begin(columnWords)), order == ascendingWord ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void WindowMemory::restoreLayout(MainWindow &window) const
{
    const auto position = pairFrom(m_settings.readSetting(section, positionKey));
    const auto size = pairFrom(m_settings.readSetting(section, sizeKey));
    // Position and size are applied only together and only with a positive size. A half-written or
    // zero entry leaves the designed geometry.
    if (position && size && size->x() > 0 && size->y() > 0) {
        const QRect place
            = placeOnScreens(QRect(*position, QSize(size->x(), size->y())), availableScreens(), window.minimumSize());
        window.move(place.topLeft());
        window.resize(place.size());
    }
    // The maximised state is set after the normal place, so leaving maximised returns to the
    // remembered geometry.
    if (m_settings.readSetting(section, maximisedKey) == yes)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // A missing or non-numeric width reads as 0 and leaves the tree's width alone.
    if (const int width = m_settings.readSetting(section, treeWidthKey).toInt(); width > 0)
        window.pc().chooseTreeWidth(width);
    const auto modeOf = [this](QStringView key) {
        // Anything other than the details word, including nothing stored, means list mode.
        return m_settings.readSetting(section, key) == detailsMode ? filelist::Mode::details : filelist::Mode::list;
    };
    filelist::setMode(window.pc().list(), modeOf(pcListKey));
    filelist::setMode(window.phone().list(), modeOf(phoneListKey));
    restoreSort(window.pc().list(), pcSortKey);
    restoreSort(window.phone().list(), phoneSortKey);
    window.actions().showHidden()->setChecked(m_settings.readSetting(section, hiddenFilesKey) == yes);
}

void WindowMemory::restoreSort(QTreeView *list, QStringView key) const
{
    if (const auto sort = sortFrom(m_settings.readSetting(section, key)))
        list->sortByColumn(sort->first, sort->second);
}

void WindowMemory::save(const MainWindow &window, const QString &pcFolder)
{
    const auto modeText = [](const QTreeView *list) {
        return (filelist::mode(list) == filelist::Mode::details ? detailsMode : listMode).toString();
    };
    const auto sortOf = [](const QTreeView *list) {
        return sortText(list->header()->sortIndicatorSection(), list->header()->sortIndicatorOrder());
    };
    // The place to return to from maximised is the one to remember; the position is the
    // frame's, as move() takes it.
    const QPoint frame = window.geometry().topLeft() - window.pos();
    const QRect inside = window.isMaximized() ? window.normalGeometry() : window.geometry();
    const QRect place(inside.topLeft() - frame, inside.size());
    // The defaults passed to keep are the designed values. A window left as designed therefore
    // writes nothing when no entry exists yet.
    keep(positionKey, pairText(place.x(), place.y()),
        pairText(MainWindow::designPosition.x(), MainWindow::designPosition.y()));
    keep(sizeKey, pairText(place.width(), place.height()),
        pairText(MainWindow::designSize.width(), MainWindow::designSize.height()));
    keep(maximisedKey, (window.isMaximized() ? yes : no).toString(), no);
    keep(pcFolderKey, pcFolder);
    const int treeWidth = window.pc().chosenTreeWidth();
    // No chosen width is stored as empty text, which equals an absent entry.
    keep(treeWidthKey, treeWidth > 0 ? QString::number(treeWidth) : QString());
    keep(pcListKey, modeText(window.pc().list()), listMode);
    keep(phoneListKey, modeText(window.phone().list()), listMode);
    // The PC list defaults to name ascending. The phone list defaults to empty text, meaning
    // unsorted.
    keep(pcSortKey, sortOf(window.pc().list()), sortText(roworder::nameColumn, Qt::AscendingOrder));
    keep(phoneSortKey, sortOf(window.phone().list()));
    keep(hiddenFilesKey, (window.actions().showHidden()->isChecked() ? yes : no).toString(), no);
}

void WindowMemory::keep(QStringView key, const QString &value, QStringView defaultValue)
{
    // The read uses the default, so a missing entry equal to the default counts as unchanged. An
    // existing entry is rewritten only when it differs.
    if (m_settings.readSetting(section, key, defaultValue) != value)
        m_settings.writeSetting(section, key, value);
}
