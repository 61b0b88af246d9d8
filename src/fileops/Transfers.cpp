#include "Transfers.h"

#include "app/AppState.h"
#include "browse/PhonePane.h"
#include "link/DataFrameSender.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "ui/MainWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/Prompter.h"

#include <QDir>
#include <QLineEdit>

using namespace Qt::StringLiterals;

Transfers::Transfers(AppState &state, MainWindow &window, PhoneLink &link, PhonePane &phonePane,
    ProgressWindow &progress, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_window(window)
    , m_link(link)
    , m_phonePane(phonePane)
    , m_progress(progress)
    , m_prompter(prompter)
    , m_sender(new DataFrameSender([&link] { return link.dataClient(); }, this))
{
    connect(m_sender, &DataFrameSender::problem, this, [](const QString &reason) { qCDebug(lcLink) << reason; });
    connect(m_sender, &DataFrameSender::fileSent, this, [this](const QString &path, bool complete) {
        if (!complete)
            m_failedFiles.append(path);
    });
}

void Transfers::sendUploadFile(int number)
{
    if (number == 1)
        m_failedFiles.clear();
    m_sender->sendFile(m_state.pcSourcePaths.at(oneBased(number)));
}

void Transfers::continueUpload()
{
    // With no upload running the files in pcSourcePaths are only copied, not announced:
    // sending one would hand the phone a frame it does not expect and leave uploadIndex
    // where the next paste takes it for an upload under way.
    if (m_state.uploadIndex == 0)
        return;
    const int next = ++m_state.uploadIndex;
    if (next > m_state.pcSourcePaths.size())
        return;
    if (m_progress.isVisible())
        m_progress.setProgressText(u"从:"_s + m_state.pcSourcePaths.at(oneBased(next)) + u"\r\n到:\r\n"_s
            + m_window.phonePathBox->text() + m_state.pcNames.value(oneBased(next)));
    sendUploadFile(next);
}

void Transfers::finishUpload()
{
    m_phonePane.refresh();
    m_state.pcSourcePaths.clear();
    m_state.pcNames.clear();
    m_state.uploadIndex = 0;
    m_state.pcHeaderList.clear();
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

void Transfers::continueMove()
{
    // With no move running phoneCutList is a cut still waiting for its paste: a stray
    // reply must not move those files.
    if (m_state.uploadIndex == 0) {
        m_phonePane.refresh();
        return;
    }
    const int next = ++m_state.uploadIndex;
    if (next > m_state.phoneCutList.size()) {
        m_state.uploadIndex = 0;
        m_state.phoneCutList.clear();
        m_phonePane.refresh();
        return;
    }
    m_link.sendCommand(msg::localMoveRequest(m_state.phoneCutList.at(oneBased(next)), m_window.phonePathBox->text()));
}
