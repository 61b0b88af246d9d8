<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Application</name>
    <message>
        <source>正在传输文件,请等传输结束后再取缩略图。</source>
        <translation>Files are being transferred. Fetch thumbnails once the transfer has ended.</translation>
    </message>
    <message>
        <source>DozozaDUr V6.2

在电脑和手机之间通过局域网传送和管理文件。</source>
        <translation>DozozaDUr V6.2

Moves and manages files between the PC and a phone over the local network.</translation>
    </message>
</context>
<context>
    <name>ChangeFolderDialog</name>
    <message>
        <source>请输入目录</source>
        <translation>Enter a folder</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>更改目录</source>
        <translation>Change Folder</translation>
    </message>
</context>
<context>
    <name>ConnectionManager</name>
    <message>
        <source>已经断开,是否重新连接?</source>
        <translation>Disconnected. Connect again?</translation>
    </message>
    <message>
        <source>已经连接上手机,要断开与手机的连接吗?</source>
        <translation>The phone is connected. Disconnect it?</translation>
    </message>
    <message>
        <source>%1 想连接本机,是否允许?</source>
        <translation>%1 wants to connect to this PC. Allow it?</translation>
    </message>
</context>
<context>
    <name>DeleteQuestion</name>
    <message>
        <source>没有选中任何文件。</source>
        <translation>Nothing is selected.</translation>
    </message>
    <message numerus="yes">
        <source>……以及另外 %n 项</source>
        <translation>
            <numerusform>… and %n more</numerusform>
            <numerusform>… and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>将删除 %n 项:
</source>
        <translation>
            <numerusform>%n item will be deleted:
</numerusform>
            <numerusform>%n items will be deleted:
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>将移到回收站 %n 项:
</source>
        <translation>
            <numerusform>%n item will go to the trash:
</numerusform>
            <numerusform>%n items will go to the trash:
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1/(含 %n 个文件)</source>
        <translation>
            <numerusform>%1/ (holds %n file)</numerusform>
            <numerusform>%1/ (holds %n files)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DesktopSend</name>
    <message>
        <source>手机未连接,文件暂不发送。手机连接后,将询问是否把以下项目发送到手机:
</source>
        <translation>No phone is connected; nothing is sent yet. Once a phone connects, you will be asked whether to send these items to it:
</translation>
    </message>
    <message>
        <source>手机已连接。是否把以下项目发送到手机文件夹 %1 ?
</source>
        <translation>A phone is connected. Send these items to the phone folder %1?
</translation>
    </message>
    <message numerus="yes">
        <source>……等共 %n 项</source>
        <translation>
            <numerusform>… %n item in all</numerusform>
            <numerusform>… %n items in all</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DownloadJob</name>
    <message>
        <source>名字无法发送给手机</source>
        <translation>the name cannot be sent to the phone</translation>
    </message>
    <message>
        <source>无法向手机发送请求。</source>
        <translation>Could not send the request to the phone.</translation>
    </message>
    <message>
        <source>%1 (是一个链接)</source>
        <translation>%1 (is a link)</translation>
    </message>
    <message>
        <source>无法在电脑上创建以下文件夹,没有复制任何文件:
</source>
        <translation>These folders could not be created on the PC; no file was copied:
</translation>
    </message>
    <message>
        <source>无法写入: %1</source>
        <translation>cannot be written: %1</translation>
    </message>
    <message>
        <source>手机上已没有这个文件</source>
        <translation>the file is no longer on the phone</translation>
    </message>
    <message>
        <source>手机已断开。</source>
        <translation>The phone has disconnected.</translation>
    </message>
    <message>
        <source>共%1个文件,已接收:%2/%1</source>
        <translation>Files in all: %1, received: %2/%1</translation>
    </message>
    <message>
        <source>
已收到 %1 个文件,共 %2 个。</source>
        <translation>
%1 of %2 files arrived.</translation>
    </message>
    <message>
        <source>
以下文件没有收到,仍在手机上:
</source>
        <translation>
These files did not arrive and are still on the phone:
</translation>
    </message>
    <message>
        <source>以下文件没有保存到电脑:
</source>
        <translation>These files were not saved on the PC:
</translation>
    </message>
    <message>
        <source>以下文件在手机上列出后有了变化,收到的大小与列表不同:
</source>
        <translation>These files changed on the phone after they were listed; the size received differs from the listing:
</translation>
    </message>
    <message>
        <source>
它们仍留在手机上。</source>
        <translation>
They stay on the phone.</translation>
    </message>
</context>
<context>
    <name>DownloadWindow</name>
    <message>
        <source>您已经安装手机端,还要下载吗?</source>
        <translation>The phone app is already installed. Download it anyway?</translation>
    </message>
    <message>
        <source>现在已经获取最新版下载二维码，请用手机扫描二维码下载！</source>
        <translation>The QR code of the latest version is here. Scan it with the phone to download the app.</translation>
    </message>
    <message>
        <source>无法连接下载服务，没有获取到下载二维码。<byte value="xd"/>
原因：%1</source>
        <translation>Could not reach the download service; no QR code was obtained.<byte value="xd"/>
Reason: %1</translation>
    </message>
    <message>
        <source>下载服务的回应里没有下载地址，没有获取到下载二维码。<byte value="xd"/>
回应：%1</source>
        <translation>The download service answered without a download address; no QR code was obtained.<byte value="xd"/>
Answer: %1</translation>
    </message>
    <message>
        <source><byte value="xd"/>
仍显示之前获取的下载二维码。</source>
        <translation><byte value="xd"/>
The QR code obtained before is still shown.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
下载说明:<byte value="xd"/>
    如果您没有安装Pemblo手机端，请用手机扫描左侧二维码下载手机端。<byte value="xd"/>
    下载完毕后，点击安装下载的文件，运行手机端后点击“连接”。</source>
        <translation><byte value="xd"/>
How to download:<byte value="xd"/>
    If the Pemblo phone app is not installed, scan the QR code on the left with the phone to download it.<byte value="xd"/>
    Then install the downloaded file, run the app and tap “Connect”.</translation>
    </message>
    <message>
        <source>手机端下载</source>
        <translation>Phone App Download</translation>
    </message>
    <message>
        <source>下载最新版</source>
        <translation>Get Latest</translation>
    </message>
    <message>
        <source>没有设置下载服务地址，无法获取下载二维码。<byte value="xd"/>
请在 set.ini 的 [%1] 一节写入 %2=主机名或地址[:端口]。</source>
        <translation>No download service address is set, so no QR code can be obtained.<byte value="xd"/>
Write %2=host name or address[:port] in the [%1] section of set.ini.</translation>
    </message>
</context>
<context>
    <name>EditActions</name>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>缩略图</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <source>文件更名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>新建文件夹</source>
        <translation>New Folder</translation>
    </message>
    <message>
        <source>刷新显示</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>定位目录</source>
        <translation>Go to Folder</translation>
    </message>
    <message>
        <source>查看</source>
        <translation>View</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>List</translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>收藏菜单</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>删除收藏</source>
        <translation>Delete Favorite</translation>
    </message>
    <message>
        <source>永久删除</source>
        <translation>Delete Permanently</translation>
    </message>
    <message>
        <source>显示隐藏文件</source>
        <translation>Show Hidden Files</translation>
    </message>
</context>
<context>
    <name>EntryCommands</name>
    <message>
        <source>名字不能是 . 或 ..,也不能含有 / 。</source>
        <translation>A name cannot be . or .., nor contain /.</translation>
    </message>
    <message>
        <source>删除后不可恢复,确定要删除此文件吗?</source>
        <translation>Deleted files cannot be recovered. Delete them?</translation>
    </message>
    <message>
        <source>文件夹名</source>
        <translation>Folder Name</translation>
    </message>
    <message>
        <source>请输入文件夹名</source>
        <translation>Enter the folder name</translation>
    </message>
    <message>
        <source>没有新建文件夹 %1:
</source>
        <translation>Folder %1 was not created:
</translation>
    </message>
    <message>
        <source>没有新建文件夹:已有同名的文件或文件夹
%1</source>
        <translation>No folder was created: a file or folder of that name exists
%1</translation>
    </message>
    <message>
        <source>无法新建文件夹(没有写入的权限,或者磁盘已满):
%1</source>
        <translation>Could not create the folder (no permission to write, or the disk is full):
%1</translation>
    </message>
    <message>
        <source>没有更名为 %1:
</source>
        <translation>Not renamed to %1:
</translation>
    </message>
    <message>
        <source>没有更名:已有同名的文件或文件夹
%1</source>
        <translation>Not renamed: a file or folder of that name exists
%1</translation>
    </message>
    <message>
        <source>无法把 %1 更名为 %2(没有写入的权限,或者它已不在)。</source>
        <translation>Could not rename %1 to %2 (no permission to write, or it is gone).</translation>
    </message>
    <message>
        <source>手机没有把 %1 更名为 %2。</source>
        <translation>The phone did not rename %1 to %2.</translation>
    </message>
</context>
<context>
    <name>FavouriteFolders</name>
    <message>
        <source>收藏的名称和目录不能含有&quot;;&quot;、&quot;|*|&quot;或GBK以外的字符!</source>
        <translation>A favorite&apos;s name and folder cannot contain &quot;;&quot;, &quot;|*|&quot; or characters outside GBK.</translation>
    </message>
    <message>
        <source>收藏夹无法写入set.ini!</source>
        <translation>The favorites could not be written to set.ini.</translation>
    </message>
    <message>
        <source>已经断开连接!</source>
        <translation>Disconnected.</translation>
    </message>
    <message>
        <source>收藏目录名</source>
        <translation>Favorite Name</translation>
    </message>
    <message>
        <source>请给收藏的目录输入一个名称</source>
        <translation>Enter a name for the favorite folder</translation>
    </message>
    <message>
        <source>没有输入目录名不能收藏!</source>
        <translation>A favorite needs a name.</translation>
    </message>
</context>
<context>
    <name>FileDetails</name>
    <message>
        <source>文件名:%1</source>
        <translation>Name: %1</translation>
    </message>
    <message>
        <source>大小:%1</source>
        <translation>Size: %1</translation>
    </message>
    <message>
        <source>修改时间:%1</source>
        <translation>Modified: %1</translation>
    </message>
</context>
<context>
    <name>FolderDownload</name>
    <message>
        <source>剪切后留下的空目录仍在手机上。</source>
        <translation>The empty folders left by the cut are still on the phone.</translation>
    </message>
    <message>
        <source>正在读取目录…<byte value="xd"/>
<byte value="xd"/>
已找到 %1 个文件夹, %2 个文件</source>
        <translation>Reading the folders…<byte value="xd"/>
<byte value="xd"/>
Found %1 folders, %2 files</translation>
    </message>
</context>
<context>
    <name>FolderWalkJob</name>
    <message>
        <source>没有复制任何文件。</source>
        <translation>No file was copied.</translation>
    </message>
    <message>
        <source>手机已断开。没有复制任何文件。</source>
        <translation>The phone has disconnected. No file was copied.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>电脑文件</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>手机文件</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>桌面</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>软件信息</source>
        <translation>About</translation>
    </message>
    <message>
        <source>连接手机</source>
        <translation>Connect the phone</translation>
    </message>
    <message>
        <source>下载手机端程序</source>
        <translation>Download the phone app</translation>
    </message>
    <message>
        <source>添加左边目录到收藏夹</source>
        <translation>Add the folder on the left to the favorites</translation>
    </message>
    <message>
        <source>从收藏夹快速打开手机文件夹</source>
        <translation>Open a phone folder from the favorites</translation>
    </message>
    <message>
        <source>发送文字到电脑</source>
        <translation>Send and receive texts</translation>
    </message>
    <message>
        <source>断开手机连接</source>
        <translation>Disconnect the phone</translation>
    </message>
    <message>
        <source>上一级目录</source>
        <translation>Up one folder</translation>
    </message>
</context>
<context>
    <name>MoveJob</name>
    <message>
        <source>正在移动 (%1/%2):<byte value="xd"/>
</source>
        <translation>Moving (%1/%2):<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>手机已断开,移动已停止。</source>
        <translation>The phone has disconnected; the move has stopped.</translation>
    </message>
    <message>
        <source>以下文件没有移动:
</source>
        <translation>These files were not moved:
</translation>
    </message>
    <message>
        <source>%1 (名字无法发送给手机)</source>
        <translation>%1 (the name cannot be sent to the phone)</translation>
    </message>
</context>
<context>
    <name>NetworkOptions</name>
    <message>
        <source>无法打开端口 %1。
另一个程序(或以其他文件名运行的本程序)正在使用它。
手机将连接不上这台电脑:请关闭那个程序,再重新启动本程序。</source>
        <translation>Cannot open port %1.
Another program (or this one, run under another file name) is using it.
The phone will not be able to connect to this PC: close that program, then start this one again.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>OwnerNames</name>
    <message>
        <source>未登记</source>
        <translation>not registered</translation>
    </message>
    <message>
        <source>当前连接手机:</source>
        <translation>Phone connected: </translation>
    </message>
    <message>
        <source>已断开,打开手机端程序后点击连接按钮可连接</source>
        <translation>Disconnected: tap Connect in the phone app</translation>
    </message>
    <message>
        <source>请填入当前手机主人姓名</source>
        <translation>Enter the name of this phone&apos;s owner</translation>
    </message>
    <message>
        <source>姓名没有登记:含有GBK以外的字符,或set.ini无法写入!</source>
        <translation>The name was not registered: it has characters outside GBK, or set.ini cannot be written.</translation>
    </message>
</context>
<context>
    <name>Paste</name>
    <message>
        <source>您未连接手机,请点击下面的连接按钮进行连接!</source>
        <translation>No phone is connected: click Connect the phone, top right.</translation>
    </message>
    <message>
        <source>%1已存在,是否覆盖?</source>
        <translation>%1 exists already. Overwrite it?</translation>
    </message>
    <message>
        <source>后面若出现已存在的文件全部覆盖吗?</source>
        <translation>Overwrite all further files that exist already?</translation>
    </message>
    <message>
        <source>%1 所在磁盘空间不足,还差 %2。没有复制任何文件。</source>
        <translation>The disk of %1 is too full: %2 more are needed. No file was copied.</translation>
    </message>
    <message>
        <source>目标位置已有 %1 个同名文件,其中 %2 个看来相同(%3)。</source>
        <translation>Files of the same names at the target: %1; of these, looking the same (%3): %2.</translation>
    </message>
    <message>
        <source>大小与修改时间一样</source>
        <translation>same size and modification time</translation>
    </message>
    <message>
        <source>大小一样</source>
        <translation>same size</translation>
    </message>
    <message>
        <source>全部覆盖</source>
        <translation>Overwrite All</translation>
    </message>
    <message>
        <source>跳过相同的文件</source>
        <translation>Skip Identical</translation>
    </message>
    <message>
        <source>逐个询问</source>
        <translation>Ask for Each</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 个文件与目标相同,已跳过,没有复制任何文件。</source>
        <translation>Files the same as at the target, skipped: %1. No file was copied.</translation>
    </message>
    <message>
        <source>以下项目无法复制到电脑,将被跳过:
</source>
        <translation>These items cannot be copied to the PC and will be skipped:
</translation>
    </message>
    <message>
        <source>以下文件夹是链接,不会写入其中,没有复制任何文件:
</source>
        <translation>These folders are links and will not be written into; no file was copied:
</translation>
    </message>
    <message>
        <source>手机已重新连接。是否继续传输上次没有完成的 %1 个文件?</source>
        <translation>The phone has reconnected. Go on with the files the last transfer did not finish (%1)?</translation>
    </message>
    <message>
        <source>手机内只能移动文件,以下文件夹没有移动:
</source>
        <translation>Only files can be moved within the phone; these folders were not moved:
</translation>
    </message>
</context>
<context>
    <name>PcDelete</name>
    <message>
        <source>删除后不可恢复,确定要删除此文件吗?</source>
        <translation>Deleted files cannot be recovered. Delete them?</translation>
    </message>
    <message>
        <source>确定要把选中的项目移到回收站吗?</source>
        <translation>Move the selected items to the trash?</translation>
    </message>
    <message>
        <source>以下项目无法移到回收站(它们所在的文件系统没有回收站,或者回收站无法写入)。要把它们永久删除吗?删除后不可恢复。</source>
        <translation>These items cannot go to the trash (their file system has none, or it cannot be written). Delete them permanently? They cannot be recovered.</translation>
    </message>
    <message>
        <source>以下项目未能删除:
</source>
        <translation>These items could not be deleted:
</translation>
    </message>
</context>
<context>
    <name>PcPane</name>
    <message>
        <source>没有打开 %1:
桌面没有能打开它的程序。</source>
        <translation>%1 was not opened:
the desktop has no program to open it.</translation>
    </message>
    <message>
        <source>没有打开 %1:
它已不在,或者无法读取(比如指向不存在之处的链接)。</source>
        <translation>%1 was not opened:
it is gone or cannot be read (a link to nowhere, for example).</translation>
    </message>
    <message>
        <source>这不是文件夹:
%1</source>
        <translation>This is not a folder:
%1</translation>
    </message>
    <message>
        <source>找不到文件夹:
%1</source>
        <translation>No such folder:
%1</translation>
    </message>
    <message>
        <source>定位目录</source>
        <translation>Go to Folder</translation>
    </message>
</context>
<context>
    <name>PcTreeWalk</name>
    <message>
        <source>无法读取</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>名称含有无法发送给手机的字符</source>
        <translation>the name has characters that cannot be sent to the phone</translation>
    </message>
    <message>
        <source>链接指向所选文件夹之外,没有跟随</source>
        <translation>a link out of the selected folder, not followed</translation>
    </message>
    <message>
        <source>链接指向它所在的上层文件夹,没有跟随</source>
        <translation>a link to a folder above it, not followed</translation>
    </message>
    <message>
        <source>链接指向的目标不存在</source>
        <translation>a link to nowhere</translation>
    </message>
    <message>
        <source>不是普通文件或文件夹</source>
        <translation>not a regular file or folder</translation>
    </message>
    <message>
        <source>所选的文件和文件夹超过 %1 个,没有上传任何文件。</source>
        <translation>More than %1 files and folders are selected; no file was uploaded.</translation>
    </message>
    <message>
        <source>所选文件夹的层次超过 %1 层,没有上传任何文件:
%2</source>
        <translation>The selected folder is more than %1 levels deep; no file was uploaded:
%2</translation>
    </message>
</context>
<context>
    <name>PhoneFolderModel</name>
    <message>
        <source>手机发来的名字电脑无法读回,不能对它操作:
</source>
        <translation>The PC cannot read back the name the phone sent, so nothing can be done with it:
</translation>
    </message>
</context>
<context>
    <name>PhoneFolderWalk</name>
    <message>
        <source>名字含有无法发送给手机的字符</source>
        <translation>the name has characters that cannot be sent to the phone</translation>
    </message>
    <message>
        <source>目录中的项目超过 %1 个,已停止读取。</source>
        <translation>The folders hold more than %1 items; reading has stopped.</translation>
    </message>
    <message>
        <source>无法向手机请求目录 %1。</source>
        <translation>Could not ask the phone for the folder %1.</translation>
    </message>
    <message>
        <source>手机回答的不是所请求的目录 %1。</source>
        <translation>The phone did not answer with the folder asked for, %1.</translation>
    </message>
    <message>
        <source>手机上的目录 %1 超过 %2 层,可能是链接造成的循环。</source>
        <translation>The phone folder %1 is more than %2 levels deep, perhaps a loop made by links.</translation>
    </message>
    <message>
        <source>不是目录 %1 中的项目</source>
        <translation>not an item of the folder %1</translation>
    </message>
</context>
<context>
    <name>PhonePage</name>
    <message>
        <source>图片</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>以图片显示手机文件夹(Ctrl+加号、Ctrl+减号改变图片大小)</source>
        <translation>Show the phone folder as pictures (Ctrl+plus, Ctrl+minus: picture size)</translation>
    </message>
</context>
<context>
    <name>PhonePane</name>
    <message>
        <source>这个文件夹的项目太多,只显示了前 %1 个。</source>
        <translation>This folder has too many items; only the first %1 are shown.</translation>
    </message>
</context>
<context>
    <name>ProgressWindow</name>
    <message>
        <source>复制文件</source>
        <translation>Copying Files</translation>
    </message>
    <message>
        <source>正在复制文件...</source>
        <translation>Copying files...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>/秒</source>
        <translation>/s</translation>
    </message>
    <message>
        <source>剩余 %1</source>
        <translation>%1 left</translation>
    </message>
    <message numerus="yes">
        <source>%1/%n 个文件</source>
        <translation>
            <numerusform>%1/%n file</numerusform>
            <numerusform>%1/%n files</numerusform>
        </translation>
    </message>
    <message>
        <source>重新连接</source>
        <translation>Reconnect</translation>
    </message>
</context>
<context>
    <name>TextExchange</name>
    <message>
        <source>收到的文本有 %1 个字符,太长,只显示了前 %2 个。</source>
        <translation>The text received has %1 characters, too many; only the first %2 are shown.</translation>
    </message>
    <message>
        <source>您未连接手机,文本没有发送。</source>
        <translation>No phone is connected; the text was not sent.</translation>
    </message>
    <message>
        <source>文本中有手机无法接收的字符,没有发送。</source>
        <translation>The text has characters the phone cannot receive; it was not sent.</translation>
    </message>
</context>
<context>
    <name>TextWindow</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>收发文本</source>
        <translation>Send and Receive Text</translation>
    </message>
</context>
<context>
    <name>TopBar</name>
    <message>
        <source>请将手机连接WIFI,并打开手机端程序,点击连接</source>
        <translation>Phone on Wi-Fi: tap Connect in its app</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>Disconnected</translation>
    </message>
</context>
<context>
    <name>TransferSession</name>
    <message>
        <source>已等待手机 %1 秒</source>
        <translation>Waited %1 s for the phone</translation>
    </message>
    <message>
        <source>  (另有 %1 项传输在等待)</source>
        <translation>  (transfers waiting: %1)</translation>
    </message>
</context>
<context>
    <name>UploadJob</name>
    <message>
        <source>正在手机上新建文件夹 (%1/%2):<byte value="xd"/>
</source>
        <translation>Creating folders on the phone (%1/%2):<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>无法请手机新建文件夹 %1,上传已停止。</source>
        <translation>Could not ask the phone to create the folder %1; the upload has stopped.</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>无法向手机发送 %1,上传已停止。</source>
        <translation>Could not send %1 to the phone; the upload has stopped.</translation>
    </message>
    <message>
        <source>手机已断开,上传已停止。</source>
        <translation>The phone has disconnected; the upload has stopped.</translation>
    </message>
    <message>
        <source>以下文件未能完整发送到手机:
</source>
        <translation>These files did not reach the phone whole:
</translation>
    </message>
    <message>
        <source>以下项目没有上传:
</source>
        <translation>These items were not uploaded:
</translation>
    </message>
    <message>
        <source>从%1<byte value="xd"/>
到:<byte value="xd"/>
%2</source>
        <translation>From: %1<byte value="xd"/>
To:<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>从:%1<byte value="xd"/>
到:<byte value="xd"/>
%2</source>
        <translation>From: %1<byte value="xd"/>
To:<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>以下文件在发送时有了变化,手机上的副本与电脑上的不同,可能不完整:
</source>
        <translation>These files changed while they were sent; the phone&apos;s copies differ from the PC&apos;s and may be incomplete:
</translation>
    </message>
</context>
<context>
    <name>httpError</name>
    <message>
        <source>700 当前系统不支持WinHttp服务!</source>
        <translation>700 This system does not support the WinHttp service!</translation>
    </message>
    <message>
        <source>701 解析URL地址失败!</source>
        <translation>701 Could not parse the URL!</translation>
    </message>
    <message>
        <source>702 创建WinHttp会话失败!</source>
        <translation>702 Could not create the WinHttp session!</translation>
    </message>
    <message>
        <source>703 创建WinHttp连接失败!</source>
        <translation>703 Could not create the WinHttp connection!</translation>
    </message>
    <message>
        <source>704 创建WinHttp请求失败!</source>
        <translation>704 Could not create the WinHttp request!</translation>
    </message>
    <message>
        <source>705 设置超时时间失败!</source>
        <translation>705 Could not set the timeouts!</translation>
    </message>
    <message>
        <source>707 设置代理凭证失败!</source>
        <translation>707 Could not set the proxy credentials!</translation>
    </message>
    <message>
        <source>708 禁止自动设置Cookies失败!</source>
        <translation>708 Could not turn off automatic cookies!</translation>
    </message>
    <message>
        <source>709 重定向设置失败!</source>
        <translation>709 Could not set the redirect rules!</translation>
    </message>
    <message>
        <source>710 设置协议头失败!</source>
        <translation>710 Could not set the headers!</translation>
    </message>
    <message>
        <source>711 发送请求失败!</source>
        <translation>711 Could not send the request!</translation>
    </message>
    <message>
        <source>712 服务器未响应!</source>
        <translation>712 The server did not answer!</translation>
    </message>
    <message>
        <source>713 读取数据失败!</source>
        <translation>713 Could not read the data!</translation>
    </message>
</context>
<context>
    <name>phoneNames</name>
    <message>
        <source>以下名称含有无法发送给手机的字符,未发送:
</source>
        <translation>These names have characters that cannot be sent to the phone; they were not sent:
</translation>
    </message>
    <message>
        <source>以下文件不小于 2 GiB,手机无法接收,没有复制:
</source>
        <translation>These files are 2 GiB or larger, which the phone cannot receive; they were not copied:
</translation>
    </message>
</context>
<context>
    <name>plans</name>
    <message>
        <source>手机上已有同名文件</source>
        <translation>a file of that name is on the phone</translation>
    </message>
</context>
<context>
    <name>roworder</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>%1 File</translation>
    </message>
</context>
<context>
    <name>safeFileName</name>
    <message>
        <source>文件名为空</source>
        <translation>the name is empty</translation>
    </message>
    <message>
        <source>文件名不能是 . 或 ..</source>
        <translation>a name cannot be . or ..</translation>
    </message>
    <message>
        <source>文件名含有路径分隔符 / 或 \</source>
        <translation>the name contains a path separator / or \</translation>
    </message>
    <message>
        <source>文件名含有控制字符</source>
        <translation>the name contains control characters</translation>
    </message>
    <message>
        <source>文件名是驱动器形式</source>
        <translation>the name has the form of a drive</translation>
    </message>
    <message>
        <source>文件名含有 &lt;&gt;:&quot;|?* 中的字符</source>
        <translation>the name contains one of &lt;&gt;:&quot;|?*</translation>
    </message>
    <message>
        <source>文件名以点或空格结尾</source>
        <translation>the name ends in a dot or a space</translation>
    </message>
    <message>
        <source>文件名是设备名</source>
        <translation>the name is a device name</translation>
    </message>
    <message>
        <source>名称太长</source>
        <translation>the name is too long</translation>
    </message>
</context>
</TS>
