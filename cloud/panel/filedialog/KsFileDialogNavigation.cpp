// KsFileDialog: moving between locations, selections, and the four OK cases.
#include "KsFileDialog.h"

#include "IKsCloudDriveManager.h"
#include "KsFileDialogFilter.h"
#include "KsFileDialogPass.h"
#include "KsFileDialogPath.h"
#include "KsFileDialogState.h"
#include "KsFileDialogView.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryFile>

namespace {

QString baseName(const QString &name)
{
    // Everything before the first dot: "a.b.txt" gives "a", and a name without a dot is returned
    // whole.
    return name.section(QLatin1Char('.'), 0, 0);
}

bool hasExtension(const QString &name)
{
    // QFileInfo takes the text after the last dot, so "a." counts as having no extension.
    return !QFileInfo(name).suffix().isEmpty();
}

} // namespace

void KsFileDialog::refreshView()
{
    // The selection is reset to the shown folder, so OK pressed without picking anything acts on
    // that folder.
    m_selectedPlace = m_currentPlace;
    m_selectedPath = m_currentPath;
    m_selectedNetId = m_currentNetId;
    m_pass->selectButton(m_currentPlace);
    // The back button is only switched on here; sltBackHistory switches it off when the history
    // runs out.
    if (m_history.size() > 1)
        m_pathBar->setBackEnabled(true);
    if (m_currentPlace == kCloud)
        showCloudFolder();
    else
        showLocalFolder();
}

void KsFileDialog::clearName()
{
    // A default name given by the caller is kept across moves; only a name taken from a clicked
    // file is cleared.
    if (m_fileNameGiven)
        return;
    m_selectedFileName.clear();
    m_filter->setFileName(QString());
}

void KsFileDialog::moveTo(const QString &passId, const QString &path, const QString &netId)
{
    m_currentPlace = passId;
    m_currentPath = path;
    m_currentNetId = netId;
    // The newest location goes to the front, so the first history entry is always the location
    // being shown.
    m_history.prepend({ passId, path, QString(), netId, QString() });
    refreshView();
}

void KsFileDialog::sltChangePass(QString strPassId, QString strNetId)
{
    // Clicking the current place while at its root does nothing; from a subfolder it returns to
    // the place's root.
    if (strPassId == m_currentPlace && m_currentPath.isEmpty())
        return;
    clearName();
    removeCloudTemp();
    // In mode 0 the name field is emptied as well, even when a default name was given.
    if (m_mode == 0)
        m_filter->clearFileName();
    // A place always opens at its root, so no cloud folder lies on the way.
    m_netTrail.clear();
    moveTo(strPassId, QString(), strNetId);
}

void KsFileDialog::sltChangePath(QString strPassId, QString strPath, QString strNetId)
{
    // Repeating the current location adds no duplicate history entry.
    if (strPassId == m_currentPlace && strPath == m_currentPath && strNetId == m_currentNetId)
        return;
    m_folderChosen = false;
    clearName();
    // An empty net id means a local folder, so the trail is cleared; a cloud folder id adds one
    // step deeper.
    if (strNetId.isEmpty())
        m_netTrail.clear();
    else
        m_netTrail.append(strNetId);
    moveTo(strPassId, strPath, strNetId);
}

void KsFileDialog::sltPathChangePath(QString strPassId, QString strPath, QString strNetId)
{
    if (strPassId == m_currentPlace && strPath == m_currentPath)
        return;
    m_folderChosen = false;
    clearName();
    // A segment leads to one of the folders on the way: the trail ends with its id.
    const int at = m_netTrail.indexOf(strNetId);
    // A root id clears the trail, and a known id cuts it after that id: with trail [3, 7, 9],
    // clicking 7 leaves [3, 7]. An unknown id leaves the trail unchanged.
    if (strNetId.isEmpty() || strNetId == QLatin1String("0"))
        m_netTrail.clear();
    else if (at >= 0)
        m_netTrail = m_netTrail.mid(0, at + 1);
    moveTo(strPassId, strPath, strNetId);
}

void KsFileDialog::sltBackHistory()
{
    if (m_history.size() <= 1) {
        m_pathBar->setBackEnabled(false);
        return;
    }
    // The shown location is dropped, and the entry behind it becomes current.
    m_history.removeFirst();
    const LocationRecord &record = m_history.first();
    m_currentPlace = record.passId;
    m_currentPath = record.path;
    m_currentNetId = record.netId;
    // Back at a place's root no cloud folder lies on the way; elsewhere the last one is left.
    if (record.netId.isEmpty() || record.netId == QLatin1String("0"))
        m_netTrail.clear();
    else if (!m_netTrail.isEmpty())
        m_netTrail.removeLast();
    refreshView();
}

void KsFileDialog::slotDisplayModeChanged(bool bMode)
{
    // true selects display mode 0 and false mode 1.
    m_view->setDisplayMode(bMode ? 0 : 1);
}

void KsFileDialog::slotSelAllStatusChanged(bool bSelAll)
{
    m_view->selectAll(bSelAll);
}

void KsFileDialog::slotCancelSelAll()
{
    m_pathBar->clearSelectAll();
}

void KsFileDialog::slotItemListSelectedAll(bool bSelAll)
{
    m_pathBar->setSelectAllChecked(bSelAll);
}

void KsFileDialog::slotItemThumbSelectedAll(bool bSelAll)
{
    m_pathBar->setSelectAllChecked(bSelAll);
}

void KsFileDialog::slotMultiUnselectAll()
{
    if (!m_fileNameGiven)
        m_filter->setFileName(QString());
}

void KsFileDialog::slotOpenFile(QString, QString, QString, QString)
{
    // m_busy is raised before sltOk so that selection signals sent while the opened file is
    // handled cannot change the chosen file. checkUser and the read-only case of acceptSaveLocal
    // lower it again.
    m_busy = true;
    sltOk();
}

void KsFileDialog::sltSelectedFile(QString strPass, QString strFilePath, QString strFileName, QString strNetId, QString)
{
    // While an OK is being handled, clicks no longer change the choice.
    if (m_busy)
        return;
    m_selectedPlace = strPass;
    m_selectedPath = strFilePath;
    m_selectedFileName = strFileName;
    m_selectedNetId = strNetId;
    m_filter->setFileName(strFileName);
}

void KsFileDialog::sltSelectDir(QString strPassId, QString strPath, QString strNetId)
{
    // A clicked folder becomes the save target only when a file name was given; m_folderChosen
    // tells the save paths that the target is not the shown folder.
    if (!m_fileNameGiven)
        return;
    m_folderChosen = true;
    m_currentPlace = strPassId;
    m_currentNetId = strNetId;
    m_selectedPlace = strPassId;
    m_selectedPath = strPath;
    m_selectedNetId = strNetId;
}

QString KsFileDialog::ensureSuffix(const QString &name) const
{
    // The extension is lowercased and kept when any pattern contains it as a substring, so "a.PNG"
    // passes with "*.png".
    const QString ext = QFileInfo(name).suffix().toLower();
    if (!ext.isEmpty()) {
        for (const QString &pattern : m_patterns) {
            if (pattern.contains(ext))
                return name;
        }
    }
    // Otherwise the first pattern's suffix is appended: "report" with ["*.docx", "*.doc"] becomes
    // "report.docx", and "a.txt" becomes "a.txt.docx". A first pattern of "*" or "*.*" leaves the
    // name unchanged.
    if (!m_patterns.isEmpty() && m_patterns.first() != QLatin1String("*.*") && m_patterns.first() != QLatin1String("*"))
        return name + QLatin1Char('.') + QFileInfo(m_patterns.first()).completeSuffix();
    return name;
}

// A probe of our own name: an existing file of the folder is never opened or removed.
bool KsFileDialog::isFolderReadOnly(const QString &path)
{
    // Qt replaces the X's with a unique part. The probe is created in the folder of path and is
    // removed when it goes out of scope; failing to open it means no file can be created there.
    QTemporaryFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/.tavo-write-test-XXXXXX"));
    return !probe.open();
}

QString KsFileDialog::listedFileByBaseName(const QString &name)
{
    // A name without an extension is looked up by base name among the listed files, and the result
    // is empty when none matches.
    return hasExtension(name) ? name : m_view->findFileByBaseName(name);
}

void KsFileDialog::acceptOpenLocal()
{
    QString root = placeRoot(m_selectedPlace);
    // The place root and the selected subfolder are joined and cleaned; the trailing slash is
    // added back so a file name can be appended directly.
    if (!m_selectedPath.isEmpty())
        root += QLatin1Char('/') + m_selectedPath;
    const QString folder = QDir::cleanPath(root);
    root = folder + QLatin1Char('/');
    const QString text = m_filter->fileName();

    if (m_multiSelect) {
        // Several names arrive joined by '/'. A single name is looked up first, while several are
        // joined to the folder as they stand.
        const QStringList names = text.split(QLatin1Char('/'));
        QStringList paths;
        if (names.size() == 1) {
            const QString name = listedFileByBaseName(names.first());
            if (name.isEmpty()) {
                refuse(tr("ID_RES_FILEISNOTEXIT"));
                return;
            }
            paths << QDir::cleanPath(root + name);
        } else {
            for (const QString &name : names)
                paths << QDir::cleanPath(root + name);
        }
        m_resultPaths = paths;
        // The next dialog starts in the folder the files were taken from.
        KsFileDialogState::instance().lastPath = folder;
        accept();
        return;
    }

    const QString name = listedFileByBaseName(text);
    if (name.isEmpty()) {
        refuse(tr("ID_RES_FILEISNOTEXIT"));
        return;
    }
    const QString path = QDir::cleanPath(root + name);
    // A name that exists but is a folder is refused like a missing file.
    if (!QFileInfo(path).isFile()) {
        refuse(tr("ID_RES_FILEISNOTEXIT"));
        return;
    }
    m_selectedPath = path;
    m_resultPaths = QStringList { path };
    KsFileDialogState::instance().lastPath = folder;
    accept();
}

void KsFileDialog::acceptOpenCloud()
{
    if (!checkUser())
        return;
    const QString folder = cloudFolderOf(m_selectedNetId);
    // The URL is non-empty only when the selected id belongs to a listed file.
    const QString url = cloudFileUrl(m_selectedNetId);
    const QString text = m_filter->fileName();
    // With several files chosen, each result is that file's folder path followed by its id, and
    // selected folders are skipped.
    if (m_multiSelect && text.contains(QLatin1Char('/'))) {
        m_resultPaths.clear();
        for (const FileSelection &selection : m_view->selections()) {
            if (selection.isFile)
                m_resultPaths << cloudFolderOf(selection.netId) + selection.netId;
        }
    } else {
        QString path;
        if (!url.isEmpty()) {
            path = folder + m_selectedNetId;
        } else {
            // With no file selected, the typed name is matched against the listing.
            const QString name = listedFileByBaseName(text);
            path = name.isEmpty() ? QString() : cloudPathOfName(name);
            if (path.isEmpty()) {
                refuse(tr("ID_RES_FILEISNOTEXIT"));
                return;
            }
        }
        m_selectedPath = path;
        m_resultPaths = QStringList { path };
    }
    // For the cloud the remembered start is the place id, not a folder path.
    KsFileDialogState::instance().lastPath = m_selectedPlace;
    accept();
}

void KsFileDialog::acceptSaveLocal()
{
    const QString name = m_filter->fileName();
    QString root = placeRoot(m_selectedPlace);
    if (!m_selectedPath.isEmpty())
        root += QLatin1Char('/') + m_selectedPath;
    QString folder = QDir::cleanPath(root);
    // The suffix check runs on the full path; QFileInfo only looks at the last segment, so dots in
    // folder names do not count.
    const QString path = QDir::cleanPath(ensureSuffix(folder + QLatin1Char('/') + name));
    if (isFolderReadOnly(path)) {
        showError(tr("ID_FILE_SAVE_DISK_READONLY"));
        m_busy = false;
        return;
    }
    // If the user declines to replace the file, the dialog stays open.
    if (QFileInfo::exists(path) && !confirmReplace())
        return;
    m_selectedPath = path;
    // A clicked folder inside the shown one: the shown one is where the next dialog starts.
    if (m_folderChosen)
        folder = QFileInfo(folder).path();
    KsFileDialogState::instance().lastPath = folder;
    accept();
}

void KsFileDialog::acceptSaveCloud()
{
    if (!checkUser() || !m_cloudDrive)
        return;
    const QString name = ensureSuffix(m_filter->fileName());
    QString target = cloudFileUrl(m_selectedNetId);
    // When a listed file with a different base name is selected, only the last segment of its URL
    // is replaced: "/wpan/u/7/old.docx" with "new.docx" gives "/wpan/u/7/new.docx". With the same
    // base name the selected file's URL is kept.
    if (!target.isEmpty() && baseName(QFileInfo(target).fileName()) != baseName(name)) {
        const QStringList parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        target = QLatin1Char('/') + parts.mid(0, parts.size() - 1).join(QLatin1Char('/')) + QLatin1Char('/') + name;
    }
    // With no file selected, the path is built from the user id and the folder id, using "0" for
    // the root.
    if (target.isEmpty()) {
        const QString folderId = m_selectedNetId.isEmpty() ? QStringLiteral("0") : m_selectedNetId;
        target = QStringLiteral("/wpan/") + m_userId + QLatin1Char('/') + folderId + QLatin1Char('/') + name;
    }
    if (m_folderChosen) {
        // The contents of a clicked folder are unknown, so it is listed first. The answer reaches
        // checkCloudFolder through slotGetFileAndFolderInfo, which matches it by
        // m_pendingFolderId, spelled the same way as folderKey spells it.
        m_checkPending = true;
        m_pendingName = name;
        m_pendingCloudPath = target;
        m_pendingFolderId = m_selectedNetId.isEmpty() ? QStringLiteral("0") : m_selectedNetId;
        m_cloudDrive->requestFileAndFolderInfo(m_userId, m_selectedNetId);
        return;
    }
    // For the shown folder, the names already listed are compared without regard to case.
    if (m_view->fileNames().contains(name, Qt::CaseInsensitive) && !confirmReplace())
        return;
    m_selectedPath = target;
    KsFileDialogState::instance().lastPath = m_selectedPlace;
    accept();
}

void KsFileDialog::checkCloudFolder(const QJsonObject &answer)
{
    QStringList names;
    // The same type filter as the listing is applied, so only names the dialog could show count as
    // clashes.
    const QJsonArray files = answer.value(QStringLiteral("files")).toArray();
    for (const QJsonValue &value : files) {
        const QJsonObject file = value.toObject();
        if (admitsExtension(file.value(QStringLiteral("F_Ext")).toString()))
            names << file.value(QStringLiteral("F_Filename")).toString();
    }
    // If the user declines to replace the file, the check ends and the dialog stays open for
    // another name.
    if (m_folderChosen && names.contains(m_pendingName, Qt::CaseInsensitive) && !confirmReplace()) {
        m_checkPending = false;
        return;
    }
    m_selectedPath = m_pendingCloudPath;
    KsFileDialogState::instance().lastPath = m_selectedPlace;
    m_checkPending = false;
    m_pendingName.clear();
    accept();
}
