/*
 * Keeps what copy and cut recorded: each phone copy or cut replaces the phone entries and empties
 * the PC side, while a PC copy replaces only the PC entries.
 */
#include "Clipboard.h"

void Clipboard::copyPc(QList<PcClipEntry> entries)
{
    m_pc = std::move(entries);
    m_mode = PhoneMode::copy;
}

void Clipboard::copyPhone(QList<PhoneClipEntry> entries)
{
    m_phone = std::move(entries);
    m_mode = PhoneMode::copy;
    m_pc.clear();
}

void Clipboard::cutPhone(QList<PhoneClipEntry> entries)
{
    m_phone = std::move(entries);
    m_mode = PhoneMode::cut;
    m_pc.clear();
}

void Clipboard::removePhoneEntries(const QStringList &phonePaths)
{
    // Matches whole paths exactly; entries not listed keep their order.
    m_phone.removeIf([&phonePaths](const PhoneClipEntry &entry) { return phonePaths.contains(entry.phonePath); });
}

QStringList Clipboard::phonePaths() const
{
    QStringList paths;
    for (const PhoneClipEntry &entry : m_phone)
        paths.append(entry.phonePath);
    return paths;
}
