#include "PcPage.h"

#include "Controls.h"
#include "Pictures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace controls;

PcPage::PcPage(QWidget *tabControl, QRect area)
    : QWidget(tabControl)
{
    place(this, u"电脑文件页"_s, area);
    m_driveBox = place(new QComboBox(this), u"驱动器框1"_s, { 9, 28, 136, 20 });
    m_folderTree = place(new QTreeView(this), u"目录框1"_s, { 8, 50, 136, 478 });
    m_folderTree->setHeaderHidden(true);
    m_pathBox = place(new QLineEdit(this), u"电脑目录"_s, { 145, 28, 649, 20 });
    m_pathBox->setReadOnly(true);
    m_list = reportList(this, u"超级列表框1"_s, { 145, 50, 649, 478 });
    m_desktopButton = imageButton(this, u"桌面按钮"_s, { 497, 4, 16, 16 }, pictures::desktop());
    // The page covers the tab strip: only its controls take the mouse.
    maskToControls(this);
}
