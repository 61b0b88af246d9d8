#pragma once

#include <QObject>
#include <QStringList>

class Clipboard;
class EditActions;
class MainWindow;
class PcPane;
class PhoneFolderModel;
class PhonePane;
struct PhoneClipEntry;

// Copy and cut: record what the user wants to transfer in the clipboard. Nothing is
// sent and nothing on disk changes; the system clipboard is not used. The tab that is
// current decides which list is recorded.
class CopyCut final : public QObject
{
    Q_OBJECT

public:
    CopyCut(MainWindow &window, const PcPane &pcPane, const PhonePane &phonePane, const PhoneFolderModel &phoneFolder,
        Clipboard &clipboard, QObject *parent = nullptr);

    // PC tab: the selected PC files and folders become the PC-side list. Phone tab: the selected
    // phone rows, folders included, become the phone-side list of a copy.
    void copy();
    // Phone tab only: the selected phone rows become the phone-side list of a cut.
    void cut();
    // The selected phone rows become the phone-side list of a copy, whichever tab is
    // current: phone rows dragged onto the PC page.
    void copyPhoneSelection();

private:
    void copyPcSelection();
    // The selected phone rows, folders included.
    QList<PhoneClipEntry> phoneSelection() const;

    MainWindow &m_window;
    const PcPane &m_pcPane;
    const PhonePane &m_phonePane;
    const PhoneFolderModel &m_phoneFolder;
    Clipboard &m_clipboard;
};
