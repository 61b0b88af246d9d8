#include "DesktopSend.h"

#include "Paste.h"
#include "protocol/PhoneNames.h"
#include "browse/PhonePane.h"
#include "prompt/Prompter.h"
#include "session/ConnectionManager.h"
#include "ui/MainWindow.h"

#include <QDir>

using namespace Qt::StringLiterals;

DesktopSend::DesktopSend(MainWindow &window, const ConnectionManager &connection, const PhonePane &phonePane,
    Paste &paste, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_connection(connection)
    , m_phonePane(phonePane)
    , m_paste(paste)
    , m_prompter(prompter)
{
}

QString DesktopSend::pathList(const QStringList &paths)
{
    QStringList lines;
    for (const QString &path : paths.first(std::min(paths.size(), namedPaths)))
        lines.append(QDir::toNativeSeparators(path));
    if (paths.size() > namedPaths)
        lines.append(tr("……等共 %n 项", nullptr, int(paths.size())));
    return lines.join(u'\n');
}

void DesktopSend::withdrawNotice()
{
    if (!m_waitingNotice.isEmpty())
        m_prompter.withdraw(std::exchange(m_waitingNotice, {}));
}

bool DesktopSend::phoneReady() const
{
    // The target is the folder the phone listed: none before its first listing.
    return m_connection.connected() && !m_phonePane.folder().isEmpty();
}

void DesktopSend::send(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (phoneReady()) {
        upload(paths);
        return;
    }
    for (const QString &path : paths) {
        if (!m_waiting.contains(path))
            m_waiting.append(path);
    }
    // A phone that is there but has not listed a folder yet is asked about them as soon as it has.
    if (!m_connection.connected()) {
        withdrawNotice();
        m_waitingNotice
            = tr("手机未连接,文件暂不发送。手机连接后,将询问是否把以下项目发送到手机:\n") + pathList(m_waiting);
        m_prompter.inform(m_waitingNotice);
    }
}

void DesktopSend::phoneListed()
{
    if (m_waiting.isEmpty() || m_offering || !phoneReady())
        return;
    m_offering = true;
    // The question takes the place of the notice that the files wait.
    withdrawNotice();
    const QStringList offered = m_waiting;
    const QString question
        = tr("手机已连接。是否把以下项目发送到手机文件夹 %1 ?\n").arg(m_phonePane.folder()) + pathList(offered);
    m_prompter.askYesNo(question, [this, offered](bool yes) {
        m_offering = false;
        QStringList left;
        for (const QString &path : std::as_const(m_waiting)) {
            if (!offered.contains(path))
                left.append(path);
        }
        m_waiting = left;
        if (yes)
            send(offered);
        // What came while the question was open and waits still.
        phoneListed();
    });
}

void DesktopSend::upload(const QStringList &paths)
{
    const QList<PcClipEntry> entries = phoneNames::pcEntries(paths, m_prompter);
    if (entries.isEmpty())
        return;
    m_window.setCurrentPage(MainWindow::phonePage);
    m_paste.uploadSent(entries);
}
