/*
 * Walks phone folders one listing at a time. start seeds a stack with the starting folders,
 * requestNext pops one and sends its request, and take reads the answer, adds the children to the
 * Tree, pushes the subfolders and asks for the next. m_awaiting pairs each answer with the single
 * request in flight, and m_running lets an answer that comes after cancel pass. An empty stack
 * emits finished with the tree, and fail cancels and emits failed. emptyFolders works on a
 * finished tree alone.
 */
#include "PhoneFolderWalk.h"

#include "protocol/PhoneNames.h"
#include "protocol/ListingContent.h"
#include "platform/SafeFileName.h"
#include "protocol/Messages.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

PhoneFolderWalk::PhoneFolderWalk(Request request, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
{
}

// A replacement character means the name did not decode. After that the request and safe-file-name
// rules must both pass.
std::optional<QString> PhoneFolderWalk::nameRefusal(const QString &name)
{
    if (name.contains(QChar::ReplacementCharacter) || !phoneNames::requestCanCarry(name))
        return tr("名字含有无法发送给手机的字符");
    return safeFileName::refusal(name);
}

void PhoneFolderWalk::start(const QStringList &phoneFolders)
{
    // Every piece of walk state is reset, so the same object can start another walk.
    m_tree = {};
    m_toList.clear();
    m_found = 0;
    m_running = true;
    m_awaiting = false;
    for (const QString &folder : phoneFolders) {
        const QString name = msg::phoneName(folder);
        // A refused starting folder stays on the phone under its own path and is never listed.
        if (const std::optional<QString> refused = nameRefusal(name)) {
            leaveOut(folder, *refused, folder);
            continue;
        }
        m_tree.folders.append({ folder, name, -1, {} });
    }
    // Listed in the order given: the stack holds the first last.
    for (int i = int(m_tree.folders.size()) - 1; i >= 0; --i)
        m_toList.append({ i, 0 });
    requestNext();
}

void PhoneFolderWalk::requestNext()
{
    // An empty stack finishes the walk, and that includes a start where every folder was refused.
    if (m_toList.isEmpty()) {
        m_running = false;
        Q_EMIT finished(m_tree);
        return;
    }
    // m_listing records which folder and depth the next answer belongs to.
    m_listing = m_toList.takeLast();
    const QString folder = m_tree.folders.at(m_listing.folderIndex).phonePath + u'/';
    if (!m_request(folder)) {
        fail(tr("无法向手机请求目录 %1。").arg(folder));
        return;
    }
    m_awaiting = true;
}

void PhoneFolderWalk::take(const QString &listing)
{
    // More entries than a walk takes end it anyway: the rest is only counted.
    take(msg::parseListing(listing, maxEntries + 1));
}

void PhoneFolderWalk::take(const msg::DirectoryListing &parsed)
{
    // An answer is dropped when the walk is not running or has no request in flight, for example
    // the answer to a request sent before cancel.
    if (!m_running || !m_awaiting)
        return;
    m_awaiting = false;
    // parent is a copy, because m_tree.folders is appended to below and a reference into it could
    // dangle.
    const Entry parent = m_tree.folders.at(m_listing.folderIndex);
    const QString folder = parent.phonePath + u'/';
    // Only what the listing names as a child of the folder asked, as it names it, is
    // asked for in turn.
    const PhoneFolderContent content = phoneFolderContent(parsed, listedSizes(parsed.sizes), parsed.times, folder);
    // Entries, none of them in the folder asked: the answers and requests no longer pair up.
    if (content.rows.isEmpty() && content.rowsLeftOut == 0 && !content.notChildren.isEmpty()) {
        fail(tr("手机回答的不是所请求的目录 %1。").arg(folder));
        return;
    }
    // Starting folders are at depth 0. Listing a folder at depth 64 gives children at 65, which
    // fails only when the listing holds rows, so an empty folder there passes.
    const int depth = m_listing.depth + 1;
    if (depth > maxDepth && !content.rows.isEmpty()) {
        fail(tr("手机上的目录 %1 超过 %2 层,可能是链接造成的循环。").arg(folder, QString::number(maxDepth)));
        return;
    }
    // Rows left out and entries that are not children count toward the bound as well.
    m_found += content.rows.size() + content.rowsLeftOut + content.notChildren.size();
    if (m_found > maxEntries) {
        fail(tr("目录中的项目超过 %1 个,已停止读取。").arg(maxEntries));
        return;
    }
    // In none of the folders walked: the folder that named it stays on the phone.
    for (const QString &entry : content.notChildren)
        leaveOut(entry, tr("不是目录 %1 中的项目").arg(folder), parent.phonePath);
    QList<Pending> children;
    for (const PhoneRow &row : content.rows) {
        const QString phonePath = folder + row.name;
        if (const std::optional<QString> refused = nameRefusal(row.name)) {
            // A refused child stays on the phone under its own path, so emptyFolders keeps it and
            // every folder above it.
            leaveOut(phonePath, *refused, phonePath);
            continue;
        }
        const Entry entry { phonePath, parent.relativePath + u'/' + row.name, row.size, row.time };
        if (row.isFolder) {
            // The index is taken before the append, so it is exactly the new folder's index.
            children.append({ int(m_tree.folders.size()), depth });
            m_tree.folders.append(entry);
        } else {
            m_tree.files.append(entry);
        }
    }
    // The first subfolder is listed next.
    std::reverse(children.begin(), children.end());
    m_toList.append(children);
    Q_EMIT progressed(m_tree.folders.size(), m_tree.files.size());
    requestNext();
}

void PhoneFolderWalk::leaveOut(const QString &listed, const QString &reason, const QString &staying)
{
    // leftOut and leftOutPaths always grow together, so equal indices describe the same entry.
    m_tree.leftOut.append(listed + u" ("_s + reason + u')');
    m_tree.leftOutPaths.append(staying);
}

void PhoneFolderWalk::fail(const QString &message)
{
    // cancel runs first, so the walk is no longer running when failed is emitted.
    cancel();
    Q_EMIT failed(message);
}

void PhoneFolderWalk::cancel()
{
    m_awaiting = false;
    m_running = false;
    m_toList.clear();
}

QStringList PhoneFolderWalk::emptyFolders(const Tree &tree)
{
    // Every folder above something that stays on the phone is kept.
    QSet<QString> kept;
    // "/a/b/c.txt" inserts "/a/b" and "/a". The loop stops at a slash at index 0, so the empty
    // string is never inserted.
    auto keepAbove = [&kept](const QString &phonePath) {
        for (qsizetype slash = phonePath.lastIndexOf(u'/'); slash > 0; slash = phonePath.lastIndexOf(u'/', slash - 1))
            kept.insert(phonePath.first(slash));
    };
    for (const Entry &file : tree.files)
        keepAbove(file.phonePath);
    for (const QString &path : tree.leftOutPaths) {
        keepAbove(path);
        // The left-out path itself is kept too, for example a folder whose name was refused.
        kept.insert(path);
    }
    QStringList empty;
    for (const Entry &folder : tree.folders) {
        if (!kept.contains(folder.phonePath))
            empty.append(folder.phonePath + u'/');
    }
    // Sorting by slash count, most first, puts every folder ahead of its parent. The stable sort
    // keeps folders of the same depth in walk order.
    std::stable_sort(
        empty.begin(), empty.end(), [](const QString &a, const QString &b) { return a.count(u'/') > b.count(u'/'); });
    return empty;
}
