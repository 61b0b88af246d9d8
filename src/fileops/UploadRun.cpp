#include "UploadRun.h"

#include "browse/PhonePane.h"
#include "link/DataFrameSender.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "state/PendingLists.h"
#include "state/TransferRunState.h"
#include "ui/ProgressWindow.h"
#include "ui/Prompter.h"

#include <QDir>

using namespace Qt::StringLiterals;

UploadRun::UploadRun(TransferRunState &run, PendingLists &pending, PhoneLink &link, const PhonePane &phonePane,
    ProgressWindow &progress, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_run(run)
    , m_pending(pending)
    , m_link(link)
    , m_phonePane(phonePane)
    , m_progress(progress)
    , m_prompter(prompter)
    , m_sender(new DataFrameSender([&link] { return link.dataClient(); }, this))
{
    connect(m_sender, &DataFrameSender::problem, this, [](const QString &reason) { qCDebug(lcLink) << reason; });
    connect(m_sender, &DataFrameSender::contentWritten, this, &UploadRun::contentSent);
    connect(m_sender, &DataFrameSender::fileSent, this, [this](const QString &path, bool complete) {
        if (!complete)
            m_failedFiles.append(path);
    });
}

bool UploadRun::start(const QString &phoneFolder, qint64 totalBytes)
{
    m_run.uploadIndex = 1;
    if (!m_link.sendCommand(msg::copyToPhoneRequest(m_pending.pcHeaderList))) {
        // Nothing was announced: no reply of the phone may send these files.
        m_run.uploadIndex = 0;
        return false;
    }
    if (m_progress.isVisible())
        m_progress.hide();
    m_progress.setWindowModality(Qt::NonModal);
    m_progress.startBytes(totalBytes);
    m_progress.setProgressText(
        u"从"_s + m_pending.pcSourcePaths.first() + u"\r\n到:\r\n"_s + phoneFolder + m_pending.pcNames.first());
    m_progress.show();
    sendUploadFile(1);
    return true;
}

void UploadRun::sendUploadFile(int number)
{
    if (number == 1)
        m_failedFiles.clear();
    m_sender->sendFile(m_pending.pcSourcePaths.at(oneBased(number)));
}

void UploadRun::continueUpload()
{
    // With no upload running the files in pcSourcePaths are only copied, not announced:
    // sending one would hand the phone a frame it does not expect and leave uploadIndex
    // where the next paste takes it for an upload under way.
    if (m_run.uploadIndex == 0)
        return;
    const int next = ++m_run.uploadIndex;
    if (next > m_pending.pcSourcePaths.size())
        return;
    if (m_progress.isVisible())
        m_progress.setProgressText(u"从:"_s + m_pending.pcSourcePaths.at(oneBased(next)) + u"\r\n到:\r\n"_s
            + m_phonePane.folder() + m_pending.pcNames.value(oneBased(next)));
    sendUploadFile(next);
}

void UploadRun::finishUpload()
{
    Q_EMIT phoneFolderChanged();
    forget();
    if (m_progress.isVisible())
        m_progress.close();
    if (m_failedFiles.isEmpty())
        return;
    QStringList shown;
    for (const QString &path : std::as_const(m_failedFiles))
        shown.append(QDir::toNativeSeparators(path));
    m_failedFiles.clear();
    m_prompter.inform(u"以下文件未能完整发送到手机:\n"_s + shown.join(u'\n'));
}

void UploadRun::forget()
{
    m_pending.pcSourcePaths.clear();
    m_pending.pcNames.clear();
    m_pending.pcHeaderList.clear();
    m_run.uploadIndex = 0;
}
