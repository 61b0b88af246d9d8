#pragma once

#include <QString>
#include <QStringList>

class Application;
class QAbstractItemView;

// What a user does with the window's own controls to copy, cut and paste: pick the PC
// folder in the tree, select rows by caption, switch tabs, trigger the actions.
namespace user {

void showPcPage(Application &app);
void showPhonePage(Application &app);
// Picks folder in the PC folder tree (the PC list follows) and shows the PC page.
void openPcFolder(Application &app, const QString &folder);
// Types folder into the phone page's path box and presses Enter.
void openPhoneFolder(Application &app, const QString &folder);
// Selects exactly the rows of list whose captions are among names.
void selectRows(QAbstractItemView *list, const QStringList &names);
// Shows the page and selects exactly the named rows of its list.
void selectPcRows(Application &app, const QStringList &names);
void selectPhoneRows(Application &app, const QStringList &names);
// Triggers "复制", "剪切" or "粘贴" on the page shown.
void copy(Application &app);
void cut(Application &app);
void paste(Application &app);
// PC page: the named files of folder are selected and copied.
void copyPcFiles(Application &app, const QString &folder, const QStringList &names);
// Phone page: the named rows of the phone list are selected and copied or cut.
void copyPhoneRows(Application &app, const QStringList &names);
void cutPhoneRows(Application &app, const QStringList &names);
// Shows the page and triggers "粘贴".
void pasteOnPhonePage(Application &app);
void pasteOnPcPage(Application &app);

} // namespace user
