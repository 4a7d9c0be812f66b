// KsFileDialog: the cloud drive (listing, login and error pages, look-ups over the listing).
#include "KsFileDialog.h"

#include "IKsCloudDriveManager.h"
#include "IKsClound.h"
#include "KsFileDialogPath.h"
#include "KsFileDialogView.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileIconProvider>
#include <QIcon>
#include <QJsonArray>
#include <QMimeDatabase>
#include <QMovie>
#include <QPixmap>

namespace {

// Listing values arrive as texts or numbers; a missing key reads as empty.
QString text(const QJsonObject &object, const char *key)
{
    // Missing keys, nulls, arrays and objects fall through every branch and give an empty text.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    // A whole number prints without a fraction: 1024.0 gives "1024". Any other number keeps 17
    // significant digits, so the text reads back as the same double.
    if (value.isDouble()) {
        const double number = value.toDouble();
        const qint64 whole = qint64(number);
        return double(whole) == number ? QString::number(whole) : QString::number(number, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

QString cloudDate(const QString &date)
{
    // Only this exact layout parses. An empty or differently shaped date gives an empty text, so
    // the column stays blank rather than showing the raw value.
    const QDateTime parsed = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return parsed.isValid() ? parsed.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) : QString();
}

// The root folder has the id "0", however a request or an answer spells it.
QString folderKey(const QString &id)
{
    // An empty id becomes "0", so a request for the root made with an empty net id matches an
    // answer whose folder_id is "0".
    return id.isEmpty() ? QStringLiteral("0") : id;
}

} // namespace

void KsFileDialog::readUserId()
{
    // Without a panel the id becomes empty, which showCloudFolder and checkUser treat as not
    // logged in.
    const QJsonObject user = m_panel ? m_panel->getUserInfo() : QJsonObject();
    m_userId = text(user, "uid");
}

void KsFileDialog::showCloudFolder()
{
    // The path bar is updated first, so it is correct whether a listing or the login page follows.
    m_pathBar->setPath(kCloud, m_placeNames.value(kCloud), m_currentPath, m_netTrail);
    // The listing arrives later through slotGetFileAndFolderInfo, which also stops the loading
    // animation started here.
    if (m_cloudDrive && !m_userId.isEmpty()) {
        m_pathBar->setToolsVisible(true);
        m_view->showLoading(true, m_loading);
        m_loading->start();
        m_cloudDrive->requestFileAndFolderInfo(m_userId, m_currentNetId);
        return;
    }
    m_pathBar->setToolsVisible(false);
    m_view->showLoginMessage(true, tr("ID_RES_UNLOGIN"), QPixmap(QStringLiteral(":/rc/icon/ID_UNLOGIN.png")));
}

void KsFileDialog::slotHttpConnectError()
{
    qDebug() << "--------------KsFileDialog slotHttpConnectError";
    m_view->showMessage(true, tr("ID_RES_NETERROR"), QPixmap(QStringLiteral(":/rc/icon/ID_OFFLINE.png")));
}

void KsFileDialog::sltLogin()
{
    // The panel shows its login over this dialog; the outcome comes back through
    // sltLoginStateChanged.
    if (m_panel)
        m_panel->showLogin(this);
}

void KsFileDialog::sltLoginStateChanged(bool loggedIn)
{
    Q_UNUSED(loggedIn)
    qDebug() << "--------------KsFileDialog sltLoginStateChanged RefreshPath";
    // The flag is not needed: the user id is read again from the panel, and refreshView redraws
    // the current place, switching between the listing and the login page.
    if (m_panel)
        readUserId();
    refreshView();
}

// Every request of the process is answered through the same signal (the panel's own look-ups
// included), so an answer is only taken for the folder this dialog is waiting for.
void KsFileDialog::slotGetFileAndFolderInfo(QJsonObject jsonObject, QMap<QString, QString> parm)
{
    const QString asked = folderKey(parm.value(QStringLiteral("folder_id")));
    const QString askedUser = parm.value(QStringLiteral("uid"));
    // An answer for another user is dropped; an answer carrying no uid is still taken.
    if (!askedUser.isEmpty() && askedUser != m_userId)
        return;
    // While a save check waits, only the checked folder's answer is used, and it goes to
    // checkCloudFolder. Listing answers for the shown folder are ignored meanwhile.
    if (m_checkPending) {
        if (asked != m_pendingFolderId)
            return;
        if (parm.value(QStringLiteral("success")) == QLatin1String("false")) {
            // Without the folder's listing a replacement could not be asked about.
            m_checkPending = false;
            m_pendingName.clear();
            refuse(tr("ID_RES_NETERROR"));
            return;
        }
        checkCloudFolder(jsonObject);
        return;
    }
    // A late answer for a folder or place the dialog has already left is dropped, so it cannot
    // overwrite the current listing.
    if (m_currentPlace != kCloud || asked != folderKey(m_currentNetId))
        return;
    m_loading->stop();
    parseCloudListing(jsonObject);

    QList<FileItem> items;
    items.reserve(m_cloudEntries.size());
    for (const CloudEntry &entry : qAsConst(m_cloudEntries)) {
        FileItem item;
        item.icon = cloudIcon(entry.isFile, entry.name);
        item.name = item.displayName = entry.name;
        item.passId = m_currentPlace;
        // A file keeps the folder's path, while a folder gets its own: with current path "a",
        // folder "b" gives "a/b"; at the root it gives just "b".
        if (entry.isFile)
            item.path = m_currentPath;
        else
            item.path = m_currentPath.isEmpty() ? entry.name : m_currentPath + QLatin1Char('/') + entry.name;
        item.size = entry.size;
        item.modified = entry.modified;
        item.netId = entry.id;
        item.isFile = entry.isFile;
        items.append(item);
    }
    showItems(items);
}

bool KsFileDialog::admitsExtension(const QString &ext) const
{
    // A "*" or "*.*" anywhere in the list admits every extension.
    for (const QString &pattern : m_patterns) {
        if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
            return true;
    }
    // The extension is lowercased, so "PDF" matches the pattern "*.pdf". An empty extension
    // matches only a literal "*." pattern.
    return m_patterns.contains(QStringLiteral("*.") + ext.toLower());
}

void KsFileDialog::parseCloudListing(const QJsonObject &listing)
{
    // The previous listing is dropped first, so every later look-up by id or name sees only the
    // folder just answered.
    m_cloudEntries.clear();
    const QJsonArray folders = listing.value(QStringLiteral("folders")).toArray();
    for (const QJsonValue &value : folders) {
        const QJsonObject folder = value.toObject();
        CloudEntry entry;
        entry.id = text(folder, "Folder_ID");
        entry.name = text(folder, "Folder_Name");
        // A folder's cloud path ends with its own id, while a file's ends with the id of the
        // folder holding it.
        entry.cloudPath
            = QStringLiteral("wpan/") + text(folder, "User_id") + QLatin1Char('/') + entry.id + QLatin1Char('/');
        entry.modified = cloudDate(text(folder, "Folder_Date"));
        m_cloudEntries.append(entry);
    }
    const QJsonArray files = listing.value(QStringLiteral("files")).toArray();
    for (const QJsonValue &value : files) {
        const QJsonObject file = value.toObject();
        // Only files are filtered by the type patterns; folders are always listed.
        if (!admitsExtension(text(file, "F_Ext")))
            continue;
        CloudEntry entry;
        entry.id = text(file, "F_ID");
        entry.name = text(file, "F_Filename");
        entry.url = text(file, "F_Url");
        entry.cloudPath = QStringLiteral("wpan/") + text(file, "User_id") + QLatin1Char('/') + text(file, "Folder_id")
            + QLatin1Char('/');
        entry.size = text(file, "F_Filesize");
        entry.modified = cloudDate(text(file, "F_Filedate"));
        entry.isFile = true;
        m_cloudEntries.append(entry);
    }
}

// The icon of the entry's type from the MIME database; nothing is written under a name the
// server chose.
QIcon KsFileDialog::cloudIcon(bool isFile, const QString &name) const
{
    // The key is the MIME type guessed from the extension alone, so all files of one type share
    // one cached icon, and all folders share the "/" entry.
    const QString key
        = isFile ? QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name() : QStringLiteral("/");
    auto cached = m_cloudIcons.constFind(key);
    if (cached != m_cloudIcons.constEnd())
        return cached.value();
    QFileIconProvider provider;
    provider.setOptions(QFileIconProvider::DontUseCustomDirectoryIcons);
    QIcon icon;
    // For a file the theme icon of its type is tried first, then the type's generic theme icon,
    // then the plain file icon of the provider.
    if (!isFile) {
        icon = provider.icon(QFileIconProvider::Folder);
    } else {
        const QMimeType type = QMimeDatabase().mimeTypeForName(key);
        const QIcon fallback = QIcon::fromTheme(type.genericIconName(), provider.icon(QFileIconProvider::File));
        icon = QIcon::fromTheme(type.iconName(), fallback);
    }
    m_cloudIcons.insert(key, icon);
    return icon;
}

void KsFileDialog::removeCloudTemp()
{
    // Only the first search path registered under "tempDir" is used; with none registered nothing
    // is removed.
    const QString temp = QDir::searchPaths(QStringLiteral("tempDir")).value(0);
    if (temp.isEmpty())
        return;
    // The whole "cloud" subfolder is removed with everything in it.
    QDir(temp + QStringLiteral("/cloud")).removeRecursively();
}

bool KsFileDialog::checkUser()
{
    // On a missing user an error is shown and m_busy is cleared so the dialog takes input again;
    // callers stop when this returns false.
    if (!m_userId.isEmpty())
        return true;
    showError(tr("ID_SYSTEM_HELP_FEEDBACK_NOUSER"));
    m_busy = false;
    return false;
}

QString KsFileDialog::cloudFolderOf(const QString &id) const
{
    // The first entry with the id wins; for a folder the returned path already ends with that id.
    for (const CloudEntry &entry : m_cloudEntries) {
        if (entry.id == id)
            return entry.cloudPath;
    }
    return QString();
}

QString KsFileDialog::cloudPathOfName(const QString &name) const
{
    // The name match is exact and case-sensitive. The result is the folder path followed by the
    // file id, for example "wpan/u/7/" and "42" give "wpan/u/7/42".
    for (const CloudEntry &entry : m_cloudEntries) {
        if (entry.name == name)
            return entry.cloudPath + entry.id;
    }
    return QString();
}

QString KsFileDialog::cloudFileUrl(const QString &id) const
{
    for (const CloudEntry &entry : m_cloudEntries) {
        if (entry.id != id)
            continue;
        // A folder has no file address, so it yields an empty text just like an unknown id.
        if (!entry.isFile)
            return QString();
        // A listed file without a URL falls back to "/" followed by its name.
        return entry.url.isEmpty() ? QLatin1Char('/') + entry.name : entry.url;
    }
    return QString();
}
