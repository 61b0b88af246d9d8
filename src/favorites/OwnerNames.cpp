#include "OwnerNames.h"

#include "settings/Settings.h"
#include "ui/TopBar.h"

using namespace Qt::StringLiterals;

OwnerNames::OwnerNames(Settings &settings, TopBar &topBar, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_topBar(topBar)
{
}

void OwnerNames::showOwnerOf(const QString &phoneKey)
{
    const QString owner = m_settings.readSetting(u"手机登记", phoneKey, u"未登记");
    m_topBar.showConnectionHint(u"当前连接手机:"_s + owner);
}

void OwnerNames::showDisconnected()
{
    m_topBar.showConnectionHint(u"已断开,打开手机端程序后点击连接按钮可连接"_s);
}
