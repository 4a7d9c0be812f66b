// The player window's playback, seeking, volume, renaming and upload state.
#include "KsAVPlayWidget.h"

#include "FrameExtractor.h"
#include "IKsClound.h"
#include "IKsModuleFileManager.h"
#include "KsFileListWidget.h"
#include "KsFileOptWidget.h"
#include "KsLineEdit.h"
#include "KsPreviewWidget.h"
#include "KsSlider.h"
#include "KsSliderWidget.h"
#include "KsUploadButton.h"
#include "KsWidgetHelpers.h"
#include "MediaPlayer.h"
#include "VideoOutputWidget.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTime>
#include <QTimer>

namespace {

// Where the still picture of a file is taken: far enough in to be past a black first frame.
constexpr qint64 kPreviewAtMs = 100;
// One press of back or forward.
constexpr qint64 kSeekStepMs = 2000;
// A finished upload stays visible this long before the button turns idle again.
constexpr int kUploadDoneShowMs = 200;

} // namespace

QString KsAVPlayWidget::timeText(qint64 ms)
{
    return QTime(0, 0).addMSecs(int(ms % (24LL * 3600 * 1000))).toString(QStringLiteral("hh:mm:ss"));
}

QString KsAVPlayWidget::durationText() const
{
    return timeText(m_player ? m_player->duration() : m_duration);
}

void KsAVPlayWidget::sendUsage(const QString &event) const
{
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(event, QJsonObject());
}

void KsAVPlayWidget::setIKsModuleFileManager(IKsModuleFileManager *manager)
{
    if (m_pFileManager && m_pFileManager->getObject())
        disconnect(m_pFileManager->getObject(), nullptr, this, nullptr);
    m_pFileManager = manager;
    // The manager reports the path a rename really produced; the player adopts it.
    if (m_pFileManager && m_pFileManager->getObject())
        connect(m_pFileManager->getObject(), SIGNAL(sgnlFileRename(QString, QString)), this,
            SLOT(onFileManagerRenamed(QString, QString)));
}

void KsAVPlayWidget::setFileListWidget(KsFileListWidget *list)
{
    m_pFileListWidget = list;
}

void KsAVPlayWidget::playFile(const QString &index, const QString &path)
{
    qDebug() << "KsAVPlayWidget::playFile" << index << path;
    sendUsage(QStringLiteral("id_videoplay"));
    // Every file starts from its beginning, also the one that is playing now.
    if (m_player->state() != MediaPlayer::StoppedState)
        m_player->stop();
    m_position = 0;
    m_fileIndex = index;
    m_filePath = QDir::toNativeSeparators(path);

    m_player->setFile(path);
    m_player->setPosition(0);
    m_player->setVolume(m_volume / 100.0);
    m_player->play();

    m_wdPreview->setImage(QImage());
    m_wdPreview->repaint();
    m_wdPreview->hide();
    createPreview(path, kPreviewAtMs);

    const QString fileName = QFileInfo(path).fileName();
    const QString suffix = QStringLiteral(".") + QFileInfo(fileName).suffix();
    QString name = fileName;
    name.remove(suffix, Qt::CaseSensitive);
    m_leFileName->setFileName(name, suffix);
    fitNameEditor(fileName);
}

void KsAVPlayWidget::createPreview(const QString &path, qint64 ms)
{
    m_extractor->setSource(path);
    m_extractor->setPosition(ms);
    m_extractor->extract();
}

void KsAVPlayWidget::stop()
{
    if (m_player->state() != MediaPlayer::StoppedState)
        m_player->stop();
}

void KsAVPlayWidget::onAVLoaded()
{
    m_duration = m_player->duration();
    qDebug() << "KsAVPlayWidget::onAVLoaded" << m_duration;
    m_slPlayPos->setRange(0, int(m_duration));
    m_slPlayPos->setValue(int(m_position));
    m_player->setVolume(m_volume / 100.0);
    m_lbDuration->setText(timeText(m_duration));
}

void KsAVPlayWidget::onAVStarted()
{
    qDebug() << "KsAVPlayWidget::onAVStarted" << m_position;
    // Playback was opened at the remembered position; seeking there again would only flush.
    if (m_player->position() != m_position)
        m_player->setPosition(m_position);
    m_stack->setCurrentWidget(m_wdRender);
    setPlayLook(true);
}

void KsAVPlayWidget::onAVPause(bool paused)
{
    setPlayLook(!paused);
}

void KsAVPlayWidget::onAVPositionChanged(qint64 pos)
{
    showPosition(pos);
}

void KsAVPlayWidget::showPosition(qint64 pos)
{
    m_position = pos;
    m_slPlayPos->setValue(int(pos));
    m_lbTime->setText(timeText(pos) + QStringLiteral(" /"));
}

void KsAVPlayWidget::onAVStoped()
{
    qDebug() << "KsAVPlayWidget::onAVStoped";
    m_stack->setCurrentWidget(m_wdPreview);
    showPosition(0);
    setPlayLook(false);
    // The next start (maybe of another file) must not show this playback's last picture.
    m_wdRender->clear();
    m_wdRender->update();
    if (m_renamePending)
        rename();
}

void KsAVPlayWidget::onAVVolumeChanged(qreal volume)
{
    // A volume this small cannot be heard: show it as mute.
    const bool mute = volume < 0.001;
    m_pbSound->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;border-image:url(:/images/"
                       "file_av_login/%1.png);}"
                       "QPushButton:hover{border-image:url(:/images/file_av_login/%1_hover.png);}"
                       "QPushButton:pressed{border-image:url(:/images/file_av_login/%1_press.png);}"
                       "QPushButton:disabled{border-image:url(:/images/file_av_login/"
                       "%1_disable.png);}")
            .arg(mute ? QStringLiteral("av_mute") : QStringLiteral("av_sound")));
    m_pbSound->setProperty("mute", mute);
}

void KsAVPlayWidget::onAVError(const QString &message)
{
    qDebug() << "KsAVPlayWidget::onAVError" << message;
}

void KsAVPlayWidget::onAVMuteChanged(bool muted)
{
    qDebug() << "KsAVPlayWidget::onAVMuteChanged" << muted;
}

void KsAVPlayWidget::onAVMediaStatusChanged(int status)
{
    qDebug() << "KsAVPlayWidget::onAVMediaStatusChanged" << status;
}

void KsAVPlayWidget::onFrameExtracted(const QImage &frame)
{
    qDebug() << "KsAVPlayWidget::onFrameExtracted" << frame.size();
    // Only the picture is kept: the file is not held open by the extractor.
    m_extractor->setSource(QString());
    m_wdPreview->setImage(frame.convertToFormat(QImage::Format_ARGB32));
    // The stack decides which area shows; the picture waits there while the video plays.
    if (m_stack->currentWidget() == m_wdPreview)
        m_wdPreview->show();
    m_wdPreview->repaint();
}

void KsAVPlayWidget::onError(const QString &message)
{
    qDebug() << "KsAVPlayWidget::onError" << message;
}

void KsAVPlayWidget::on_m_pbPlayPause_clicked()
{
    qDebug() << "KsAVPlayWidget::on_m_pbPlayPause_clicked" << m_player->state();
    sendUsage(QStringLiteral("id_videoplay_click_play"));
    if (!m_player->isLoaded() && m_player->file().isEmpty())
        m_player->setFile(QDir::fromNativeSeparators(m_filePath));
    switch (m_player->state()) {
    case MediaPlayer::StoppedState:
        // Open at the remembered position, so the first picture shown is already the right one.
        m_player->setPosition(m_position);
        m_player->play();
        break;
    case MediaPlayer::PlayingState:
        m_player->pause(true);
        break;
    case MediaPlayer::PausedState:
        m_player->pause(false);
        break;
    }
}

void KsAVPlayWidget::seekTo(qint64 pos)
{
    m_player->setPosition(pos);
    showPosition(pos);
}

void KsAVPlayWidget::on_m_pbBack_clicked()
{
    sendUsage(QStringLiteral("id_videoplay_click_pre"));
    qint64 pos = m_position - kSeekStepMs;
    if (pos < 1)
        pos = 0;
    seekTo(pos);
}

void KsAVPlayWidget::on_m_pbForward_clicked()
{
    sendUsage(QStringLiteral("id_videoplay_click_next"));
    qint64 pos = m_position + kSeekStepMs;
    if (pos > m_duration)
        pos = m_duration;
    seekTo(pos);
}

void KsAVPlayWidget::on_m_slPlayPos_sigSValueChange(quint32 value)
{
    m_position = value;
    m_lbTime->setText(timeText(value) + QStringLiteral(" /"));
    // While stopped the value is only where the next start plays from.
    if (m_player->state() != MediaPlayer::StoppedState)
        m_player->setPosition(value);
}

void KsAVPlayWidget::on_slSound_sigSValueChange(quint32 value)
{
    m_volume = int(value);
    m_player->setVolume(m_volume / 100.0);
}

void KsAVPlayWidget::on_m_pbRename_clicked()
{
    qDebug() << "KsAVPlayWidget::on_m_pbRename_clicked";
    sendUsage(QStringLiteral("id_videoplay_click_rename"));
    m_leFileName->setEditing(true);
    setNameEditorLook(true);
}

void KsAVPlayWidget::on_m_leFileName_textChanged(const QString &text)
{
    if (m_leFileName->isEditing())
        fitNameEditor(text);
}

void KsAVPlayWidget::on_m_leFileName_editingFinished()
{
    setNameEditorLook(false);
    m_leFileName->setEditing(false);
    const QString current = QFileInfo(QDir::fromNativeSeparators(m_filePath)).fileName();
    if (m_leFileName->text() == current || m_renamePending)
        return;
    qDebug() << "KsAVPlayWidget::on_m_leFileName_editingFinished" << current << m_leFileName->text();
    m_renamePending = true;
    // The list renames the file on disk, which it cannot do while the player reads it.
    if (m_player->state() != MediaPlayer::StoppedState)
        m_player->stop();
    else
        rename();
}

void KsAVPlayWidget::rename()
{
    m_renamePending = false;
    const QString oldPath = QDir::fromNativeSeparators(m_filePath);
    const QFileInfo oldFile(oldPath);
    const QString newName = m_leFileName->text();
    qDebug() << "KsAVPlayWidget::rename" << oldFile.fileName() << newName;
    if (newName.isEmpty() || newName == oldFile.fileName() || newName.contains(QLatin1Char('/'))) {
        fitNameEditor(oldFile.fileName());
        m_leFileName->setFileName(oldFile.completeBaseName(), QStringLiteral(".") + oldFile.suffix());
        return;
    }
    // Only the last component changes; a folder that happens to hold the name stays as it is.
    const QString candidate = oldFile.dir().filePath(newName);
    m_renameAnswer.clear();
    emit sigRenamed(m_fileIndex, newName);

    // The disk rename can fail: keep the path that really names the file.
    QString adopted = oldPath;
    if (!m_renameAnswer.isEmpty())
        adopted = m_renameAnswer;
    else if (!QFileInfo::exists(oldPath) && QFileInfo::exists(candidate))
        adopted = candidate;
    m_renameAnswer.clear();
    m_filePath = QDir::toNativeSeparators(adopted);
    if (!m_player->isLoaded() || m_player->state() == MediaPlayer::StoppedState)
        m_player->setFile(adopted);

    const QFileInfo shown(adopted);
    const QString suffix = QStringLiteral(".") + shown.suffix();
    QString name = shown.fileName();
    name.remove(suffix, Qt::CaseSensitive);
    m_leFileName->setFileName(name, suffix);
    fitNameEditor(shown.fileName());
}

void KsAVPlayWidget::onFileManagerRenamed(QString index, QString text)
{
    if (index != m_fileIndex)
        return;
    // "path$duration": the path is all before the last '$' (a path may hold one too).
    const int cut = text.lastIndexOf(QLatin1Char('$'));
    m_renameAnswer = cut < 0 ? text : text.left(cut);
}

void KsAVPlayWidget::setUploadIdle(bool idle)
{
    m_wdFileOpt->pbUpload->setIdle(idle);
    m_wdFileOpt->pbDelete->setEnabled(idle);
    m_pbRename->setEnabled(idle);
}

void KsAVPlayWidget::pauseBriefly()
{
    QEventLoop wait;
    QTimer::singleShot(kUploadDoneShowMs, &wait, &QEventLoop::quit);
    wait.exec();
}

void KsAVPlayWidget::onProgressChanged(int progress)
{
    qDebug() << "KsAVPlayWidget::onProgressChanged" << progress;
    const QString index = m_fileIndex;
    if (progress == 0) {
        setUploadIdle(false);
        m_wdFileOpt->pbUpload->setProgress(0);
    } else if (progress >= 100) {
        if (progress == 100)
            m_wdFileOpt->pbUpload->setProgress(100);
        pauseBriefly();
        setUploadIdle(true);
    } else {
        m_wdFileOpt->pbUpload->setProgress(progress);
    }
    if (m_pFileListWidget)
        m_pFileListWidget->updateUploadProgressChanged(index, progress);
}

void KsAVPlayWidget::setUploadProgress(int progress)
{
    qDebug() << "KsAVPlayWidget::setUploadProgress" << progress;
    if (progress == 0) {
        setUploadIdle(false);
        m_wdFileOpt->pbUpload->setProgress(0);
    } else if (progress == 100) {
        m_wdFileOpt->pbUpload->setProgress(100);
        pauseBriefly();
        setUploadIdle(true);
    } else if (progress > 100) {
        setUploadIdle(true);
    } else {
        m_wdFileOpt->pbUpload->setIdle(false);
        m_wdFileOpt->pbUpload->setProgress(progress);
    }
}

void KsAVPlayWidget::slotCanleUpload()
{
    if (m_wdFileOpt->pbUpload->isIdle())
        return;
    qDebug() << "KsAVPlayWidget::slotCanleUpload" << m_fileIndex;
    if (m_pFileListWidget)
        m_pFileListWidget->updateUploadProgressChanged(m_fileIndex, 101);
    m_wdFileOpt->pbDelete->setEnabled(true);
    m_pbRename->setEnabled(true);
}

void KsAVPlayWidget::closeEvent(QCloseEvent *event)
{
    qDebug() << "KsAVPlayWidget::closeEvent";
    restoreNormalWindow();
    sendUsage(QStringLiteral("id_videoplay_exit"));
    stop();
    emit sigHidden();
    KsMovableDlg::closeEvent(event);
}

void KsAVPlayWidget::hideEvent(QHideEvent *event)
{
    KsMovableDlg::hideEvent(event);
    if (m_player->state() == MediaPlayer::PlayingState)
        m_player->pause(true);
}

void KsAVPlayWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space)
        on_m_pbPlayPause_clicked();
    const bool wasVisible = isVisible();
    // Escape hides the window (pausing through hideEvent) without the close button's stop and
    // usage event; the list still has to hear of it, or no window would be left on screen.
    KsMovableDlg::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape && wasVisible && !isVisible())
        emit sigHidden();
}

void KsAVPlayWidget::mousePressEvent(QMouseEvent *event)
{
    KsMovableDlg::mousePressEvent(event);
    if (!m_leFileName->isEnabled())
        return;
    const QRect editor(m_leFileName->mapTo(this, QPoint(0, 0)), m_leFileName->size());
    if (editor.contains(event->pos()))
        return;
    setNameEditorLook(false);
    m_leFileName->setEditing(false);
    // Ending the edit by clicking elsewhere counts as finishing it.
    if (!m_leFileName->hasFocus())
        on_m_leFileName_editingFinished();
}
