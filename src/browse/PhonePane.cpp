#include "PhonePane.h"

#include "app/AppState.h"
#include "app/Settings.h"
#include "link/Messages.h"
#include "link/PhoneLink.h"
#include "platform/FileTypeIcons.h"
#include "ui/MainWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {
// The phone may write "./" inside its paths; a name is taken after that is undone.
QString cleanPath(const QString &phonePath)
{
    return QString(phonePath).replace(u"./"_s, u"/"_s);
}

// Pieces left empty by a doubled or trailing separator name nothing.
QStringList nonEmpty(QStringList entries)
{
    entries.removeAll(QString());
    return entries;
}
} // namespace

PhonePane::PhonePane(
    AppState &state, MainWindow &window, PhoneLink &link, Settings &settings, FileTypeIcons &icons, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_window(window)
    , m_link(link)
    , m_settings(settings)
    , m_icons(icons)
{
}

void PhonePane::refresh()
{
    m_link.sendCommand(msg::expandDirRequest(m_window.phonePathBox->text()));
}

void PhonePane::showListing(const QString &text)
{
    QStandardItemModel *model = m_window.phoneModel;
    model->removeRows(0, model->rowCount());

    const msg::DirectoryListing listing = msg::parseListing(text);
    const QStringList folders = nonEmpty(listing.folders);
    const QStringList files = nonEmpty(listing.files);
    // Sections missing at the end keep what the previous listing said.
    if (listing.sectionCount >= 3)
        m_state.fileSizes = listing.sizes;
    if (listing.sectionCount >= 4)
        m_state.fileTimes = listing.times;
    if (listing.sectionCount >= 5) {
        m_state.currentPhoneKey = u"手机"_s + listing.identifier;
        const QString owner = m_settings.readSetting(u"手机登记", m_state.currentPhoneKey, u"未登记");
        m_window.connectionHint->setText(u"当前连接手机:"_s + owner);
    }
    m_state.phoneDirCount = int(folders.size());

    // The listed folder is the parent of the last folder entry, or of the first file
    // entry when there is one.
    QString listedFolder = m_window.phonePathBox->text();
    QList<QStandardItem *> rows;
    rows.reserve(folders.size() + files.size());
    for (const QString &entry : folders) {
        listedFolder = msg::phoneParent(entry);
        rows.append(new QStandardItem(m_icons.folder(), msg::phoneName(cleanPath(entry))));
    }
    for (qsizetype k = 0; k < files.size(); ++k) {
        const QString path = cleanPath(files[k]);
        if (k == 0)
            listedFolder = msg::phoneParent(path);
        const QString name = msg::phoneName(path);
        rows.append(new QStandardItem(m_icons.forFileName(name), name));
    }
    // One insertion for the whole listing: the view lays out once and nothing can run
    // in between.
    model->invisibleRootItem()->appendRows(rows);
    if (m_window.phonePathBox->text() != listedFolder)
        m_window.phonePathBox->setText(listedFolder);

    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();

    // An empty folder has no entry to take its path from: the folder that was asked
    // for is shown instead. Once a listing has answered the request it is spent, so a
    // later listing of another folder does not jump back to it.
    if (!m_state.lastRequestedPhonePath.isEmpty()) {
        if (m_window.phonePathBox->text() != m_state.lastRequestedPhonePath)
            m_window.phonePathBox->setText(m_state.lastRequestedPhonePath);
        m_state.lastRequestedPhonePath.clear();
    }
}
