#pragma once

#include <QObject>
#include <QStringList>

class DataRouter;
class EditActions;
class MainWindow;
class PcPane;
class PhoneFolderModel;
class PhonePane;
struct DownloadRunState;
struct PendingLists;

// Copy and cut: record what the user wants to transfer in the pending lists. Nothing is
// sent and nothing on disk changes; the system clipboard is not used. The tab that is
// current decides which list is recorded.
class CopyCut final : public QObject
{
    Q_OBJECT

public:
    CopyCut(MainWindow &window, const PcPane &pcPane, const PhonePane &phonePane, const PhoneFolderModel &phoneFolder,
        PendingLists &pending, DownloadRunState &download, DataRouter &dataRouter, QObject *parent = nullptr);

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
    // The selected phone rows, folders included, become the phone-side list; their paths.
    QStringList recordPhoneSelection();
    void endCopy();

    MainWindow &m_window;
    const PcPane &m_pcPane;
    const PhonePane &m_phonePane;
    const PhoneFolderModel &m_phoneFolder;
    PendingLists &m_pending;
    DownloadRunState &m_download;
    DataRouter &m_dataRouter;
};
