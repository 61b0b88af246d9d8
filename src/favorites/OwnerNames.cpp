#include "OwnerNames.h"

#include "prompt/Prompter.h"
#include "settings/Settings.h"
#include "state/PhoneFolderState.h"
#include "ui/TopBar.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr QStringView section = u"手机登记";
constexpr const char *notRecorded = QT_TRANSLATE_NOOP("OwnerNames", "未登记");
constexpr const char *nameLine = QT_TRANSLATE_NOOP("OwnerNames", "当前连接手机:");
} // namespace

OwnerNames::OwnerNames(
    const PhoneFolderState &phoneFolder, Settings &settings, TopBar &topBar, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_phoneFolder(phoneFolder)
    , m_settings(settings)
    , m_topBar(topBar)
    , m_prompter(prompter)
{
    connect(&m_topBar, &TopBar::connectionHintClicked, this, &OwnerNames::recordOwner);
}

void OwnerNames::showOwnerOf(const QString &phoneKey)
{
    const QString owner = m_settings.readSetting(section, phoneKey, tr(notRecorded));
    m_topBar.showConnectionHint(tr(nameLine) + owner);
}

void OwnerNames::showDisconnected()
{
    m_topBar.showConnectionHint(tr("已断开,打开手机端程序后点击连接按钮可连接"));
}

void OwnerNames::recordOwner()
{
    // Only the line naming the connected phone is about a phone.
    const QString hint = m_topBar.connectionHint()->text();
    const QString key = m_phoneFolder.currentPhoneKey;
    if (!hint.startsWith(tr(nameLine)) || key.isEmpty())
        return;
    // The name belongs to the phone shown when the line was clicked, whatever the
    // window has received while the box was open. The box offers the name recorded, to
    // be changed.
    const QString recorded = m_settings.readSetting(section, key);
    m_prompter.askText(
        QString(), tr("请填入当前手机主人姓名"), recorded, [this, key, hint](std::optional<QString> name) {
            // Cancelling records nothing: an empty name could never be changed from here.
            if (!name)
                return;
            if (!m_settings.writeSetting(section, key, *name)) {
                m_prompter.inform(tr("姓名没有登记:含有GBK以外的字符,或set.ini无法写入!"));
                return;
            }
            if (m_phoneFolder.currentPhoneKey == key && m_topBar.connectionHint()->text() == hint)
                showOwnerOf(key);
        });
}
