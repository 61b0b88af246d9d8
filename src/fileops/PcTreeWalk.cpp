/*
 * Walks the selected PC entries depth first with one Walker and builds a Tree: folders in
 * parent-first order, files with their sizes, entries left out with a translated reason, and files
 * too large to announce. Each selected entry comes in through walkSelected, which follows a link
 * the user chose wherever it leads. Below that, visit follows a link only when its canonical
 * target lies inside the chosen folder's canonical root and is not a folder already on the chain.
 * A shared entry counter and a depth check set tree.stopped, and after that every loop breaks and
 * nothing more is added.
 */
#include "PcTreeWalk.h"

#include "protocol/PhoneNames.h"
#include "wire/Frame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pcTree {

namespace {
// The reasons are only marked for translation here; leaveOut translates them with tr in the
// PcTreeWalk context.
constexpr const char *unreadable = QT_TRANSLATE_NOOP("PcTreeWalk", "无法读取");
constexpr const char *notCarried = QT_TRANSLATE_NOOP("PcTreeWalk", "名称含有无法发送给手机的字符");
constexpr const char *linkOutside = QT_TRANSLATE_NOOP("PcTreeWalk", "链接指向所选文件夹之外,没有跟随");
constexpr const char *linkLoop = QT_TRANSLATE_NOOP("PcTreeWalk", "链接指向它所在的上层文件夹,没有跟随");
constexpr const char *linkDangling = QT_TRANSLATE_NOOP("PcTreeWalk", "链接指向的目标不存在");
constexpr const char *notRegular = QT_TRANSLATE_NOOP("PcTreeWalk", "不是普通文件或文件夹");

// The root must be followed by a slash, so root "/a/b" holds "/a/b" and "/a/b/c" but not "/a/bc".
// Root "/" is tested on its own, because "//" would never prefix anything.
bool isInside(const QString &canonicalPath, const QString &root)
{
    return canonicalPath == root || root == u"/" || canonicalPath.startsWith(root + u'/');
}

class Walker
{
    Q_DECLARE_TR_FUNCTIONS(PcTreeWalk)

public:
    Tree tree;

    // The name is checked before the disk is read. A chosen folder starts a fresh chain and uses
    // its own canonical path as the root, so the links inside it are judged against where it
    // really is. The walk's relative paths begin with name.
    void walkSelected(const QString &path, const QString &name)
    {
        const QFileInfo entry(path);
        if (!phoneNames::requestCanCarry(name)) {
            leaveOut(path, notCarried);
            return;
        }
        // The user chose this entry: a link to it is followed wherever it leads.
        const QFileInfo target(entry.isSymLink() ? entry.canonicalFilePath() : path);
        // A dangling link has an empty canonical path, so target does not exist.
        if (entry.isSymLink() && !target.exists()) {
            leaveOut(path, linkDangling);
            return;
        }
        if (target.isDir()) {
            const QString root = target.canonicalFilePath();
            QStringList chain;
            enterFolder(path, root, name, root, chain);
        } else {
            addFile(path, target, name);
        }
    }

private:
    int m_entries = 0;

    // Each folder and file taken is counted. The entry that goes past maxEntries sets stopped and
    // is not added, so with 100000 the 100001st returns false.
    bool counted()
    {
        if (++m_entries <= maxEntries)
            return true;
        tree.stopped = tr("所选的文件和文件夹超过 %1 个,没有上传任何文件。").arg(maxEntries);
        return false;
    }

    void leaveOut(const QString &path, const char *reason)
    {
        tree.leftOut.append({ QDir::toNativeSeparators(path), tr(reason) });
    }

    // Checks run in this order: not a plain file, then unreadable, then too large. A too-large
    // file is listed apart and uses no count.
    void addFile(const QString &path, const QFileInfo &target, const QString &relative)
    {
        if (!target.isFile()) {
            leaveOut(path, notRegular);
        } else if (!target.isReadable()) {
            leaveOut(path, unreadable);
        } else if (target.size() + frame::overhead > frame::maxAnnouncedLength) {
            tree.tooLarge.append(QDir::toNativeSeparators(path));
        } else if (counted()) {
            tree.files.append({ path, relative, target.size() });
        }
    }

    // path: the folder as reached; canonical: where it really is; chain: the folders
    // above it, so a link back up is seen before it loops.
    void enterFolder(
        const QString &path, const QString &canonical, const QString &relative, const QString &root, QStringList &chain)
    {
        // The depth is the slashes plus one: "top/a/b" is 3 levels, and a relative path with 64
        // slashes is 65 levels and stops the whole walk.
        if (relative.count(u'/') + 1 > maxDepth) {
            tree.stopped = tr("所选文件夹的层次超过 %1 层,没有上传任何文件:\n%2").arg(maxDepth).arg(
                QDir::toNativeSeparators(path));
            return;
        }
        const QFileInfo folder(canonical);
        // Listing a folder needs both read and execute permission.
        if (!folder.isReadable() || !folder.isExecutable()) {
            leaveOut(path, unreadable);
            return;
        }
        // The folder counts before its children, so a folder alone can reach the bound.
        if (!counted())
            return;
        // The folder is appended before anything below it, which keeps parents ahead of their
        // children.
        tree.folders.append(relative);
        // The chain holds only the canonical folders above the entry being visited; removeLast
        // below pops this one again.
        chain.append(canonical);
        // Listing goes through the path as reached, not the canonical one, so the children's paths
        // stay below what the user sees. Hidden and system entries are included, and sorting by
        // name gives a stable order.
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (!tree.stopped.isEmpty())
                break;
            visit(entry, relative + u'/' + entry.fileName(), root, chain);
        }
        chain.removeLast();
    }

    void visit(const QFileInfo &entry, const QString &relative, const QString &root, QStringList &chain)
    {
        const QString path = entry.filePath();
        if (!phoneNames::requestCanCarry(entry.fileName())) {
            leaveOut(path, notCarried);
            return;
        }
        // A plain folder is entered with its canonical path, which is what the chain compares
        // against links.
        if (!entry.isSymLink()) {
            if (entry.isDir())
                enterFolder(path, entry.canonicalFilePath(), relative, root, chain);
            else
                addFile(path, entry, relative);
            return;
        }
        // For a link the order is: dangling, then outside the root, then a file target (added
        // under the link's own path and relative name), then a folder already on the chain, which
        // would loop.
        const QString target = entry.canonicalFilePath();
        if (target.isEmpty())
            leaveOut(path, linkDangling);
        else if (!isInside(target, root))
            leaveOut(path, linkOutside);
        else if (!QFileInfo(target).isDir())
            addFile(path, QFileInfo(target), relative);
        else if (chain.contains(target))
            leaveOut(path, linkLoop);
        else
            enterFolder(path, target, relative, root, chain);
    }
};
} // namespace

// One walker serves every selected entry, so the entry count and the stop apply to the selection
// as a whole.
Tree walk(const QList<std::pair<QString, QString>> &selected)
{
    Walker walker;
    for (const auto &[path, name] : selected) {
        walker.walkSelected(path, name);
        if (!walker.tree.stopped.isEmpty())
            break;
    }
    return std::move(walker.tree);
}

// isDir follows links, so a link to a folder also counts as a folder here.
bool holdsFolder(const QStringList &paths)
{
    return std::any_of(paths.begin(), paths.end(), [](const QString &path) { return QFileInfo(path).isDir(); });
}

} // namespace pcTree
