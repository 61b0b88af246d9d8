/*
 * Performs what a user does through the window itself: switching tabs, opening folders on either
 * page, selecting rows by caption, and triggering the copy, cut and paste actions. The combined
 * helpers chain these steps in the order a user would: page, then folder, then selection, then
 * action.
 */
#include "UserActions.h"

#include "app/Application.h"
#include "browse/PcPane.h"
#include "ui/EditActions.h"
#include "ui/MainWindow.h"
#include "ui/PcPage.h"
#include "ui/PhonePage.h"

#include <QAction>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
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
    // The folder tree's model is used as a QFileSystemModel, whose index(folder) finds the
    // folder's row by its path.
    tree->setCurrentIndex(qobject_cast<QFileSystemModel *>(tree->model())->index(folder));
    // The same folder picked again is listed again, as it is now.
    app.pcPane().listCurrentFolder();
}

void openPhoneFolder(Application &app, const QString &folder)
{
    showPhonePage(app);
    QLineEdit *box = app.window().phone().pathBox();
    box->setText(folder);
    // The path is typed and confirmed with Return, as a user does it, rather than by calling the
    // pane.
    QTest::keyClick(box, Qt::Key_Return);
}

void selectRows(QAbstractItemView *list, const QStringList &names)
{
    // The selection is replaced rather than added to; names that match no row's caption are
    // ignored, and every row whose caption matches is selected.
    list->selectionModel()->clearSelection();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (names.contains(index.data().toString()))
            list->selectionModel()->select(index, QItemSelectionModel::Select);
    }
}

void selectPcRows(Application &app, const QStringList &names)
{
    showPcPage(app);
    selectRows(app.window().pc().list(), names);
}

void selectPhoneRows(Application &app, const QStringList &names)
{
    showPhonePage(app);
    selectRows(app.window().phone().list(), names);
}

void copy(Application &app)
{
    app.window().actions().copy()->trigger();
}

void cut(Application &app)
{
    app.window().actions().cut()->trigger();
}

void paste(Application &app)
{
    app.window().actions().paste()->trigger();
}

void copyPcFiles(Application &app, const QString &folder, const QStringList &names)
{
    // Opening the folder lists it again, so files written just before this appear as rows to
    // select.
    openPcFolder(app, folder);
    selectPcRows(app, names);
    copy(app);
}

void copyPhoneRows(Application &app, const QStringList &names)
{
    selectPhoneRows(app, names);
    copy(app);
}

void cutPhoneRows(Application &app, const QStringList &names)
{
    selectPhoneRows(app, names);
    cut(app);
}

void pasteOnPhonePage(Application &app)
{
    showPhonePage(app);
    paste(app);
}

void pasteOnPcPage(Application &app)
{
    showPcPage(app);
    paste(app);
}

} // namespace user
