#include "SingleInstance.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#endif

SingleInstance::SingleInstance(const QString &executableFileName)
    : m_name(executableFileName)
{
}

#ifdef Q_OS_WIN

SingleInstance::~SingleInstance()
{
    if (m_event)
        CloseHandle(m_event);
}

bool SingleInstance::acquire()
{
    const std::wstring name = m_name.toStdWString();
    if (HANDLE existing = OpenEventW(EVENT_ALL_ACCESS, FALSE, name.c_str())) {
        CloseHandle(existing);
        return false;
    }
    m_event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    return true;
}

#else

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    // The name is a file name already; a lock per name lets differently named copies coexist.
    auto lock = std::make_unique<QLockFile>(folder + u'/' + m_name + QStringLiteral(".instance.lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

#endif
