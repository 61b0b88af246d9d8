#pragma once

#include "Controls.h"

#include <QWidget>

class QAbstractItemView;
class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QToolButton;
class QTreeView;

// The second page ("手机文件"): the phone path box, the up button, the favourites
// buttons and their drop-down list, the phone list and the text picture. In the picture
// view a grid of pictures with their names under them takes the list's place: a second
// view over the list's rows and selection.
class PhonePage final : public QWidget
{
    Q_OBJECT

public:
    PhonePage(QWidget *tabControl, QRect area);

    // The room the path row needs at the page's font.
    int pathRowRoom() const;
    // growth: the window's size minus its designed size.
    void arrange(const controls::CaptionRoom &room, QSize growth);

    QLineEdit *pathBox() const { return m_pathBox; }
    QToolButton *upButton() const { return m_upButton; }
    QToolButton *addFavouriteButton() const { return m_addFavouriteButton; }
    QToolButton *favouritesButton() const { return m_favouritesButton; }
    QListWidget *favouritesList() const { return m_favouritesList; }
    QTreeView *list() const { return m_list; }
    // The picture view's grid (图片网格), over the list's model and selection.
    QListView *grid() const { return m_grid; }
    // The view of the rows showing: the grid in the picture view, the list otherwise.
    QAbstractItemView *rowView() const;
    QLabel *textPicture() const { return m_textPicture; }
    // The picture view, checked while it shows.
    QAction *pictureViewAction() const { return m_pictureViewAction; }
    void showPictures(bool pictures);
    bool picturesShown() const;

    // The grid's picture sizes, smallest first; the largest is the size of the thumbnails
    // kept. Ctrl+plus and Ctrl+minus step through them.
    static constexpr QSize pictureSizes[] { { 96, 72 }, { 128, 96 }, { 160, 120 } };
    static constexpr int defaultPictureSize = 1;
    // size: an index into pictureSizes.
    void setPictureSize(int size);
    int pictureSize() const { return m_pictureSize; }

Q_SIGNALS:
    void textPictureClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize m_designSize;
    QLabel *m_pastePicture; // 粘贴按钮1, decoration
    QLineEdit *m_pathBox; // 手机目录
    QToolButton *m_upButton; // 按钮1
    QToolButton *m_addFavouriteButton; // 添加收藏按钮
    QToolButton *m_favouritesButton; // 收藏夹按钮
    QTreeView *m_list; // 超级列表框2
    QListView *m_grid; // 图片网格, in the list's place
    QListWidget *m_favouritesList; // 列表框1
    QLabel *m_textPicture; // 发文字
    QAction *m_pictureViewAction;
    controls::Arrangement m_arrangement;
    int m_pictureSize = defaultPictureSize;
};
