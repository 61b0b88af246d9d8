#pragma once

#include "Controls.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QTreeView;

// The second page ("手机文件"): the phone path box, the up button, the favourites
// buttons and their drop-down list, the phone list and the text picture.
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
    QLabel *textPicture() const { return m_textPicture; }
    // The picture view, checked while it shows: file rows with the phone's pictures as
    // large icons.
    QAction *pictureViewAction() const { return m_pictureViewAction; }
    void showPictures(bool pictures);

    // The picture view's icons, as large as the thumbnails kept.
    static constexpr QSize pictureIconSize { 160, 120 };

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
    QListWidget *m_favouritesList; // 列表框1
    QLabel *m_textPicture; // 发文字
    QAction *m_pictureViewAction;
    controls::Arrangement m_arrangement;
};
