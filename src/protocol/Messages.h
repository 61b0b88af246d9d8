#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>

// Every token of the protocol, and a builder for each message the PC sends.
// Messages are texts here; they become GBK bytes only when they are framed and sent.
namespace msg {

// Datagrams (plain GBK text, not framed).
inline constexpr QStringView searchPc = u"寻找电脑端|";
inline constexpr QStringView announce = u"电脑端|";

// Command-channel tokens.
inline constexpr QStringView expandDir = u"|展开目录|";
inline constexpr QStringView filesReceived = u"|文件接收完毕|";
inline constexpr QStringView continueSending = u"|请继续发送|";
inline constexpr QStringView deleteFileOk = u"|删除文件成功|";
inline constexpr QStringView deleteDirOk = u"|删除目录成功|";
inline constexpr QStringView newFolderOk = u"|新建文件夹成功|";
inline constexpr QStringView localMoveOk = u"|本机移动成功|";
inline constexpr QStringView localMove = u"|本机移动|";
inline constexpr QStringView text = u"|收发文本|";
inline constexpr QStringView copyToPhone = u"|复制到手机|";
inline constexpr QStringView copyToPc = u"|复制到电脑|";
inline constexpr QStringView cutToPc = u"|剪切到电脑|";
inline constexpr QStringView cutDone = u"|剪切完毕|";
inline constexpr QStringView thumbnails = u"|缩略图|";
inline constexpr QStringView deletePhoneFiles = u"|删除手机文件|";
inline constexpr QStringView deletePhoneDirs = u"|删除手机目录|";
inline constexpr QStringView newFolder = u"|新建文件夹|";
inline constexpr QStringView rename = u"|文件更名|";
inline constexpr QStringView disconnect = u"|断开连接|";

// Separators inside messages.
inline constexpr QStringView lineSeparator = u"\r\n";
inline constexpr QStringView pairSeparator = u"|*|";
inline constexpr QStringView listingSection = u"*目录与文件*";
inline constexpr QStringView listingFolderSeparator = u"|";
inline constexpr QStringView listingFileSeparator = u"|文件|";
inline constexpr QStringView listingValueSeparator = u";";
inline constexpr QStringView notPicture = u"非图片";

// The picture of a thumbnail request line that has no picture.
inline constexpr QByteArrayView noThumbnail { "\x05\x05\x05\x05", 4 };

QString announceDatagram(QStringView pcAddress);
QString expandDirRequest(QStringView phoneFolder);
QString continueRequest();
// "|本机移动|" + source + "|*|" + folder + the source's name (text after its last "/").
QString localMoveRequest(QStringView sourcePath, QStringView phoneFolder);
QString textMessage(QStringView text);
// One announcement line: (file size + 12) + "|*|" + phone folder + name.
QString copyToPhoneLine(qint64 fileSize, QStringView phoneFolder, QStringView name);
QString copyToPhoneRequest(QStringView headerLines);
QString copyToPcRequest(const QStringList &phonePaths);
QString thumbnailRequest(const QStringList &lines);
QString deletePhoneFilesRequest(const QStringList &phonePaths);
QString deletePhoneDirsRequest(const QStringList &phoneFolderPaths);
QString newFolderRequest(QStringView phoneFolder, QStringView name);
QString renameRequest(QStringView oldPath, QStringView newPath);
// The goodbye, naming the phone paths still on the clipboard one a line.
QString disconnectMessage(const QStringList &phoneClipPaths);

// The text after the last "/" of a phone path.
QString phoneName(QStringView phonePath);
// The text up to and including the last "/" of a phone path.
QString phoneParent(QStringView phonePath);

// The directory listing: the one message without a token. Sections missing at the end
// are reported as absent so the receiver can keep the old values.
struct DirectoryListing
{
    int sectionCount = 0;
    QStringList folders;
    QStringList files;
    QStringList sizes;
    QStringList times;
    QString identifier;
    // Folder and file entries beyond the most parseListing() was asked to take.
    qsizetype entriesLeftOut = 0;
};

// Each section gives at most maxEntries items; the rest of a longer one is only counted.
DirectoryListing parseListing(QStringView listingText, qsizetype maxEntries = std::numeric_limits<qsizetype>::max());
QString buildListing(const DirectoryListing &listing);

} // namespace msg
