#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class PcPage;
class PcPane;
class Prompter;

// Delete on the PC page. Delete moves the selected files and folders to the desktop's
// trash, where the user can take them back; Shift+Delete deletes them for good after a
// question that says how many files each folder holds. An entry the trash cannot take (on
// a file system without a trash of its own) is named, with the offer to delete it for good.
// A link goes itself, never what it points to.
class PcDelete final : public QObject
{
    Q_OBJECT

public:
    enum class Mode { toTrash, forGood };

    PcDelete(PcPane &pane, PcPage &page, Prompter &prompter, QObject *parent = nullptr);

    // Asks first; deletes what was selected when it asked.
    void deleteSelected(Mode mode);

private:
    struct Entry
    {
        QString path;
        QString name;
        bool folder = false; // a folder of its own, not a link to one
    };

    QList<Entry> selected() const;
    void askForGood(const QString &question, const QList<Entry> &entries);
    void moveToTrash(const QList<Entry> &entries);
    void deleteForGood(const QList<Entry> &entries);
    // Lists the folder again and names what is still there.
    void finish(const QStringList &failed);

    PcPane &m_pane;
    PcPage &m_page;
    Prompter &m_prompter;
};
