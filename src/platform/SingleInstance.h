#pragma once

#include <QString>

#include <memory>

class QLockFile;

// One running copy per executable file name: a copy started under another name runs
// beside the first. On Windows a named event; elsewhere a lock file in the runtime folder,
// which the system releases when the holder dies, so a crash never blocks the next start.
class SingleInstance final
{
public:
    explicit SingleInstance(const QString &executableFileName);
    ~SingleInstance();

    // True when this process now holds the instance; false when another copy does.
    bool acquire();

private:
    QString m_name;
#ifdef Q_OS_WIN
    void *m_event = nullptr;
#else
    std::unique_ptr<QLockFile> m_lock;
#endif
};
