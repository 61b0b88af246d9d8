#pragma once

#include <QObject>
#include <QString>

class ConnectionManager;
class EditActions;
class PhonePage;
class PhonePane;
class Prompter;
class Settings;
struct FavouritesState;
struct PhoneFolderState;

// Named shortcuts to folders on the phone, kept in set.ini per phone and offered by the
// drop-down list under the two favourites buttons of the phone page. The list is a view
// of the store, filled afresh each time it is shown. set.ini compares key names without
// regard to letter case, so identifiers that differ only in case are one phone here.
class FavouriteFolders final : public QObject
{
    Q_OBJECT

public:
    FavouriteFolders(FavouritesState &state, const PhoneFolderState &phoneFolder, Settings &settings, PhonePage &page,
        EditActions &actions, PhonePane &pane, ConnectionManager &connection, Prompter &prompter,
        QObject *parent = nullptr);

    // The favourites button: the current phone's favourites drop down, or go away.
    void showOrHide();
    // The add button: the folder in the path box is stored under a name the user gives.
    void addCurrentFolder();
    // The phone is asked for the selected favourite's folder.
    void openSelected();
    // "删除收藏": the selected favourite leaves the store.
    void deleteSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString currentKey() const;
    int selectedRow() const;
    void openByKeyboard();

    FavouritesState &m_state;
    const PhoneFolderState &m_phoneFolder;
    Settings &m_settings;
    PhonePage &m_page;
    EditActions &m_actions;
    PhonePane &m_pane;
    ConnectionManager &m_connection;
    Prompter &m_prompter;
    // The phone whose favourites the list shows: a later listing from another phone
    // does not refill it, so deleting must still act on this one.
    QString m_listedKey;
};
