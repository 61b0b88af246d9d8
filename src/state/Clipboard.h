#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A phone row that was copied or cut, as its listing showed it.
struct PhoneClipEntry
{
    QString phonePath; // without a trailing "/"
    bool isFolder = false;
    qint64 size = -1; // files: the listed size, -1 when unknown
    QString time; // the listed time text, empty when none
};

// A PC entry that was copied, with the name it takes on the phone.
struct PcClipEntry
{
    QString path;
    QString name;
};

// What copy and cut recorded for a later paste. The system clipboard is not used for
// files. Copy and cut fill it; the paste that carried a cut out takes back what moved.
class Clipboard final
{
public:
    enum class PhoneMode { copy, cut };

    // Copied PC entries; a phone cut still pending becomes a copy.
    void copyPc(QList<PcClipEntry> entries);
    // Copied or cut phone rows; the PC side is emptied.
    void copyPhone(QList<PhoneClipEntry> entries);
    void cutPhone(QList<PhoneClipEntry> entries);

    void clearPc() { m_pc.clear(); }
    void clearPhone() { m_phone.clear(); }
    // The phone entries done by a paste leave; the rest stays for the next paste.
    void removePhoneEntries(const QStringList &phonePaths);

    const QList<PcClipEntry> &pcEntries() const { return m_pc; }
    const QList<PhoneClipEntry> &phoneEntries() const { return m_phone; }
    bool phoneCut() const { return m_mode == PhoneMode::cut && !m_phone.isEmpty(); }
    // The pending phone paths, as the phone is told on leaving.
    QStringList phonePaths() const;

private:
    QList<PcClipEntry> m_pc;
    QList<PhoneClipEntry> m_phone;
    PhoneMode m_mode = PhoneMode::copy;
};
