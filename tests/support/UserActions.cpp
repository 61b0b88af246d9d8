#include "UserActions.h"

#include "app/Application.h"
#include "browse/PcPane.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"

#include <QAction>
#include <QFileSystemModel>
#include <QTabBar>
#include <QTreeView>

namespace user {

void showPcPage(Application &app)
{
    app.window().tabBar()->setCurrentIndex(MainWindow::pcPage);
}

void showPhonePage(Application &app)
{
    app.window().tabBar()->setCurrentIndex(MainWindow::phonePage);
}

void openPcFolder(Application &app, const QString &folder)
{
    showPcPage(app);
    QTreeView *tree = app.window().pc().folderTree();
    tree->setCurrentIndex(qobject_cast<QFileSystemModel *>(tree->model())->index(folder));
    // The same folder picked again is listed again, as it is now.
    app.pcPane().listCurrentFolder();
}

void selectRows(QAbstractItemView *list, const QStringList &names)
{
    list->selectionModel()->clearSelection();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (names.contains(index.data().toString()))
            list->selectionModel()->select(index, QItemSelectionModel::Select);
    }
}

void copyPcFiles(Application &app, const QString &folder, const QStringList &names)
{
    openPcFolder(app, folder);
    selectRows(app.window().pc().list(), names);
    app.window().actions().copy()->trigger();
}

void copyPhoneRows(Application &app, const QStringList &names)
{
    showPhonePage(app);
    selectRows(app.window().phone().list(), names);
    app.window().actions().copy()->trigger();
}

void cutPhoneRows(Application &app, const QStringList &names)
{
    showPhonePage(app);
    selectRows(app.window().phone().list(), names);
    app.window().actions().cut()->trigger();
}

void pasteOnPhonePage(Application &app)
{
    showPhonePage(app);
    app.window().actions().paste()->trigger();
}

void pasteOnPcPage(Application &app)
{
    showPcPage(app);
    app.window().actions().paste()->trigger();
}

} // namespace user
