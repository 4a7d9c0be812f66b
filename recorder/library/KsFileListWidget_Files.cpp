// File operations of the media library: play, preview, edit, locate, delete, rename, add.
#include "KsFileListWidget.h"

#include "IKsFileListPlayer.h"
#include "IKsModuleFileManager.h"
#include "KsFileOptWidget.h"
#include "KsLineEdit.h"
#include "KsListItemWidget.h"
#include "KsListWidget.h"
#include "KsRenameRule.h"
#include "KsTipDialog.h"
#include "TavoProcess.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

namespace {

// Lets the recording's last writes and signals settle before the player opens the file.
constexpr int kPlayAfterRecordingDelayMs = 200;

} // namespace

// Reports a user action to the cloud panel's queue, and does nothing when no panel instance
// exists, so callers need no check of their own.
void KsFileListWidget::sendUsage(const QString &event, const QJsonObject &info) const
{
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(event, info);
}

bool KsFileListWidget::playerVisible() const
{
    // The player pointer is tested first, so playerWindow() is called only when a player exists.
    return m_pAVPlayWidget && m_pAVPlayWidget->playerWindow()->isVisible();
}

void KsFileListWidget::playFile()
{
    qDebug() << "KsFileListWidget::playFile";
    // A nested event loop waits kPlayAfterRecordingDelayMs (200 ms) while still handling events.
    // Other slots can run during the wait, which is why the manager and player are checked only
    // after it.
    QEventLoop settle;
    QTimer::singleShot(kPlayAfterRecordingDelayMs, &settle, &QEventLoop::quit);
    settle.exec();
    if (!m_pFileManager || !m_pAVPlayWidget)
        return;
    QString index;
    QString path;
    // The manager fills in the index and path of the last saved file, and they go to the player as
    // they come back.
    m_pFileManager->getLastSavedFile(&index, &path);
    // With the flag cleared, closing the player emits hasHidden instead of reopening the list,
    // because this playback did not start from the list.
    m_bBackToList = false;
    m_pAVPlayWidget->playFile(index, path);
    QWidget *window = m_pAVPlayWidget->playerWindow();
    window->show();
    window->raise();
    window->activateWindow();
}

void KsFileListWidget::showPlayer()
{
    qDebug() << "KsFileListWidget::showPlayer";
    if (!m_pAVPlayWidget)
        return;
    QWidget *window = m_pAVPlayWidget->playerWindow();
    // A minimized player is restored with showNormal, since show alone would leave it minimized.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->activateWindow();
}

QString KsFileListWidget::getPlayerDuration() const
{
    // Gives an empty string when there is no player.
    return m_pAVPlayWidget ? m_pAVPlayWidget->durationText() : QString();
}

void KsFileListWidget::onAVPlayerHidden()
{
    qDebug() << "KsFileListWidget::onAVPlayerHidden" << m_bBackToList;
    // The flag is true only after playback was started from a video row. It is cleared after every
    // hide, so each playback decides again.
    if (m_bBackToList)
        show();
    else
        emit hasHidden();
    m_bBackToList = false;
}

void KsFileListWidget::on_m_pbReturn_clicked()
{
    qDebug() << "KsFileListWidget::on_m_pbReturn_clicked";
    // The dialog is closed, then the controller is told, and the video tab is selected so the next
    // opening starts on videos.
    accept();
    emit hasHidden();
    on_m_pbVideo_clicked();
}

void KsFileListWidget::showMissingFile()
{
    // Modal, so it blocks until the user dismisses it.
    KsTipDialog tip(this);
    tip.setInfo(tr("ID_FILE_NOT_FOUND"), QObject::tr("ID_WARNING_OK"), false);
    tip.exec();
}

void KsFileListWidget::removeMissingRow(KsListWidget *list, const QString &index)
{
    // The row goes from its list even when that list is not shown. The shown tab is refreshed only
    // when it is that list.
    list->removeMediaItem(index);
    if (shownList() == list)
        refreshShownTab();
}

void KsFileListWidget::onPlayClicked()
{
    qDebug() << "KsFileListWidget::onPlayClicked";
    sendUsage(QStringLiteral("id_click_medialist_play"));
    KsListWidget *list = shownList();
    // Play acts on the current item of the shown tab and takes the double-click path, so it gets
    // the same missing-file check and the same handling by kind.
    QListWidgetItem *item = list ? list->currentItem() : nullptr;
    if (!item)
        return;
    if (list == m_lwVideo)
        on_m_lwVideo_itemDoubleClicked(item);
    else
        on_m_lwPicture_itemDoubleClicked(item);
}

void KsFileListWidget::on_m_lwVideo_itemDoubleClicked(QListWidgetItem *item)
{
    KsListItemWidget *row = m_lwVideo->rowWidget(item);
    if (!row)
        return;
    const QString index = row->fileIndex();
    const QString path = row->filePath();
    qDebug() << "KsFileListWidget::on_m_lwVideo_itemDoubleClicked" << index << path;
    // A row whose file no longer exists on disk is reported and removed instead of played.
    if (!QFileInfo::exists(path)) {
        showMissingFile();
        removeMissingRow(m_lwVideo, index);
        return;
    }
    if (!m_pAVPlayWidget) {
        qDebug() << "KsFileListWidget::on_m_lwVideo_itemDoubleClicked"
                 << "no player window.";
        return;
    }
    // Set before hiding, so onAVPlayerHidden shows the list again when the player goes away. The
    // list stays hidden while the player shows.
    m_bBackToList = true;
    hide();
    m_pAVPlayWidget->playFile(index, path);
    m_pAVPlayWidget->playerWindow()->show();
}

void KsFileListWidget::on_m_lwPicture_itemDoubleClicked(QListWidgetItem *item)
{
    KsListItemWidget *row = m_lwPicture->rowWidget(item);
    if (!row)
        return;
    const QString index = row->fileIndex();
    const QString path = row->filePath();
    qDebug() << "KsFileListWidget::on_m_lwPicture_itemDoubleClicked" << index << path;
    if (!QFileInfo::exists(path)) {
        showMissingFile();
        removeMissingRow(m_lwPicture, index);
        return;
    }
    // Pictures open through TavoProcess with the file's local URL, not in the player.
    TavoProcess::instance()->openUrl(QUrl::fromLocalFile(path));
}

void KsFileListWidget::onEditClicked()
{
    editFrom(Source::List);
}

void KsFileListWidget::onPlayerEditClicked()
{
    editFrom(Source::Player);
}

void KsFileListWidget::editFrom(Source source)
{
    qDebug() << "KsFileListWidget::onEditClicked" << (source == Source::Player ? "player" : "list");
    QStringList files;
    // From the player, its own file is taken, and the player is stopped, restored and closed
    // before the editor is asked for.
    if (source == Source::Player) {
        if (!m_pAVPlayWidget)
            return;
        sendUsage(QStringLiteral("id_videoplay_click_edit"));
        files << m_pAVPlayWidget->filePath();
        m_pAVPlayWidget->stop();
        m_pAVPlayWidget->restoreNormalWindow();
        m_pAVPlayWidget->playerWindow()->close();
    } else {
        // From the list, a visible player is closed as well, and the list closes before the file
        // is chosen.
        if (playerVisible()) {
            m_pAVPlayWidget->stop();
            m_pAVPlayWidget->restoreNormalWindow();
            m_pAVPlayWidget->playerWindow()->close();
        }
        close();
        // Only the first selected row of the video list is edited, whatever tab is shown. With no
        // selection, the player's file is used if it has one.
        const QList<QListWidgetItem *> selected = m_lwVideo->selectedItems();
        if (!selected.isEmpty()) {
            if (KsListItemWidget *row = m_lwVideo->rowWidget(selected.first()))
                files << row->filePath();
            sendUsage(QStringLiteral("id_click_medialist_edit"));
        } else if (m_pAVPlayWidget && !m_pAVPlayWidget->filePath().isEmpty()) {
            files << m_pAVPlayWidget->filePath();
        }
    }
    // Nothing is emitted without a file, but the windows closed above stay closed.
    if (files.isEmpty()) {
        qDebug() << "KsFileListWidget::onEditClicked"
                 << "no file.";
        return;
    }
    emit sgnlOpenEditWithSource(files);
}

void KsFileListWidget::onLocateClicked()
{
    locateFrom(Source::List);
}

void KsFileListWidget::onPlayerLocateClicked()
{
    locateFrom(Source::Player);
}

void KsFileListWidget::locateFrom(Source source)
{
    QString path;
    if (source == Source::List) {
        KsListWidget *list = shownList();
        KsListItemWidget *row = list ? list->rowWidget(list->currentItem()) : nullptr;
        // List paths get native separators. The player's path is used as the player returns it.
        path = row ? QDir::toNativeSeparators(row->filePath()) : QString();
        sendUsage(QStringLiteral("id_click_medialist_locate"));
    } else {
        path = m_pAVPlayWidget ? m_pAVPlayWidget->filePath() : QString();
        sendUsage(QStringLiteral("id_videoplay_click_locate"));
    }
    qDebug() << "KsFileListWidget::onLocateClicked" << path;
    // An empty path, from no current row or no player, is reported the same way as a file gone
    // from disk.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        showMissingFile();
        return;
    }
    // The result is only logged; a failure shows nothing to the user.
    const bool shown = TavoProcess::instance()->showInFileManager(path);
    qDebug() << "KsFileListWidget::onLocateClicked"
             << "show in file manager" << path << shown;
}

void KsFileListWidget::onDeleteClicked()
{
    deleteFrom(Source::List);
}

void KsFileListWidget::onPlayerDeleteClicked()
{
    deleteFrom(Source::Player);
}

void KsFileListWidget::deleteFrom(Source source)
{
    qDebug() << "KsFileListWidget::onDeleteClicked" << (source == Source::Player ? "player" : "list");
    // A delete from the list needs a shown tab, and a delete from the player needs a player.
    // Either way, a missing one ends the call before any dialog.
    KsListWidget *list = source == Source::List ? shownList() : nullptr;
    if (source == Source::List && !list)
        return;
    if (source == Source::Player && !m_pAVPlayWidget)
        return;

    QWidget *parent = nullptr;
    QString text;
    if (list) {
        text = list == m_lwVideo ? tr("ID_WARNING_DEL_VIDEO") : tr("ID_WARNING_DEL_PICTURE");
        sendUsage(QStringLiteral("id_click_medialist_del"));
        // The confirmation is parented to where the click came from: the list, or the player
        // window.
        parent = list;
    } else {
        text = tr("ID_WARNING_DEL_VIDEO");
        sendUsage(QStringLiteral("id_videoplay_click_del"));
        parent = m_pAVPlayWidget->playerWindow();
    }
    {
        KsTipDialog question(parent);
        question.setInfo(text, QObject::tr("ID_WARNING_OK"), QObject::tr("ID_WARNING_CANCEL"), false);
        // Only the OK button deletes; Cancel, Escape or any other way out keeps the file.
        if (question.exec() != 1) {
            qDebug() << "KsFileListWidget::onDeleteClicked"
                     << "cancelled.";
            return;
        }
    }

    // Keyed by index, so selected items with the same index collapse into one entry. Rows are
    // removed only after all were collected, so the selection is read whole first.
    QMap<QString, QString> files;
    if (list) {
        const QList<QListWidgetItem *> selected = list->selectedItems();
        for (QListWidgetItem *item : selected) {
            if (KsListItemWidget *row = list->rowWidget(item))
                files.insert(row->fileIndex(), row->filePath());
        }
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            list->removeMediaItem(it.key());
    } else {
        files.insert(m_pAVPlayWidget->fileIndex(), m_pAVPlayWidget->filePath());
        // From the player, only the video list's row for the player's file is removed.
        m_lwVideo->removeMediaItem(m_pAVPlayWidget->fileIndex());
    }
    // The player lets go of a file it shows before the file goes.
    if (playerVisible() && files.contains(m_pAVPlayWidget->fileIndex())) {
        m_pAVPlayWidget->stop();
        m_pAVPlayWidget->playerWindow()->close();
    }
    // The manager gets the whole index-to-path map in one call, and is not called when nothing was
    // collected.
    if (m_pFileManager && !files.isEmpty())
        m_pFileManager->delFiles(&files);
    refreshShownTab();
}

void KsFileListWidget::onRenameClicked()
{
    qDebug() << "KsFileListWidget::onRenameClicked";
    KsListWidget *list = shownList();
    KsListItemWidget *row = list ? list->rowWidget(list->currentItem()) : nullptr;
    // The row starts its own rename editing, and the typed name comes back through onRenamed.
    if (row)
        row->onRenameClicked();
}

void KsFileListWidget::onRenamed(QString index, QString newName)
{
    qDebug() << "KsFileListWidget::onRenamed" << index << newName;
    if (!m_pFileManager)
        return;
    // The field the user typed in: the player's title or the row's name.
    KsLineEdit *field = nullptr;
    QWidget *playerWindow = m_pAVPlayWidget ? m_pAVPlayWidget->playerWindow() : nullptr;
    // When the rename came from the player window, any refusal is shown in the first KsLineEdit
    // found in that window.
    if (playerWindow && sender() == playerWindow)
        field = playerWindow->findChild<KsLineEdit *>();
    QString oldPath;
    QStringList otherNames;
    // Collects the renamed file's current path and the file names of every other known file, so
    // the rule can weigh the new name against them.
    for (const KsFileData &file : m_pFileManager->getFileDataList()) {
        if (file.id == index)
            oldPath = file.path;
        else
            otherNames << QFileInfo(file.path).fileName();
    }
    // A row's path is used only when the manager did not know the index. A row's name field is
    // used only when no player field was found.
    for (KsListWidget *list : { m_lwVideo, m_lwPicture }) {
        if (KsListItemWidget *row = list->rowWidget(index)) {
            if (oldPath.isEmpty())
                oldPath = row->filePath();
            if (!field)
                field = row->nameEdit();
        }
    }
    QString newPath;
    // An empty answer from the rule means the name is allowed.
    const QString refusal = KsRenameRule::refusal(newName, oldPath, otherNames);
    if (refusal.isEmpty()) {
        newPath = m_pFileManager->renameFile(index, newName);
        // The same path back means the file system kept the old name.
        if (newPath == oldPath && !oldPath.isEmpty() && QFileInfo(oldPath).fileName() != newName && field)
            field->showRefusal(QObject::tr("ID_RENAME_FAILED"));
    } else if (field) {
        qDebug() << "KsFileListWidget::onRenamed refused:" << refusal;
        field->showRefusal(refusal);
    }
    // The result belongs to the row of the renamed index, wherever the selection is now.
    for (KsListWidget *list : { m_lwVideo, m_lwPicture }) {
        KsListItemWidget *row = list->rowWidget(index);
        if (!row)
            continue;
        // An empty answer (refused, unknown index, same name) leaves the file where it was.
        row->updateFilePath(newPath.isEmpty() ? row->filePath() : newPath);
    }
}

void KsFileListWidget::onFileAdded(QString id, QString filePath, int duration)
{
    qDebug() << "KsFileListWidget::onFileAdded" << id << filePath << duration;
    // A duration of zero or less files the entry as a picture, and a positive one as a video.
    KsListWidget *list = duration <= 0 ? m_lwPicture : m_lwVideo;
    // An id already in that list is ignored, so repeated reports of the same file add no second
    // row.
    if (list->rowWidget(id))
        return;
    // With more than 50 rows, the row overflowRowWidget picks is removed first. For example, at 51
    // rows one goes and the new one makes 51 again.
    if (list->count() > 50) {
        if (KsListItemWidget *oldest = list->overflowRowWidget())
            list->removeMediaItem(oldest->fileIndex());
    }
    // The size is read from disk when the row is added.
    list->addMediaItem(id, filePath, QFileInfo(filePath).size(), duration, false);
    // The shown tab's empty tip gives way to its list once the list has a row.
    const bool tabOfList = (list == m_lwPicture) == m_pictureTab;
    if (tabOfList && m_swList->currentWidget() == m_lbNullTip)
        m_swList->setCurrentWidget(list);
}
