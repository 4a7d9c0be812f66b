// The upload road of the media library: login, upload folder, lesson name, queueing at the
// cloud panel, progress on the rows and the player, and the lesson record.
#include "KsFileListWidget.h"

#include "IKsFileListPlayer.h"
#include "IKsUploadShareDialog.h"
#include "KsFileOptWidget.h"
#include "KsListItemWidget.h"
#include "KsListWidget.h"
#include "KsUploadButton.h"
#include "KsWidgetHelpers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QtEndian>

namespace {

// The part of the file that, with the time, makes a lesson's guid.
constexpr qint64 kGuidHeadBytes = 1024 * 1024;

} // namespace

QString KsFileListWidget::lessonGuid(const QString &localPath, qint64 epochSeconds)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    QFile file(localPath);
    if (file.open(QIODevice::ReadOnly))
        md5.addData(file.read(kGuidHeadBytes));
    uchar stamp[8];
    qToLittleEndian<qint64>(epochSeconds, stamp);
    md5.addData(reinterpret_cast<const char *>(stamp), sizeof stamp);
    return QString::fromLatin1(md5.result().toHex());
}

QString KsFileListWidget::lessonName(const QString &typed)
{
    const QLatin1String video(".mp4");
    if (typed.size() > video.size() && typed.endsWith(video, Qt::CaseInsensitive))
        return typed.left(typed.size() - video.size());
    return typed;
}

void KsFileListWidget::onUploadClicked()
{
    uploadFrom(Source::List);
}

void KsFileListWidget::onPlayerUploadClicked()
{
    uploadFrom(Source::Player);
}

void KsFileListWidget::uploadFrom(Source source)
{
    qDebug() << "KsFileListWidget::onUploadClicked" << (source == Source::Player ? "player" : "list");
    if (!m_wdFileOpt->pbUpload->isIdle())
        return;
    IKsClound *cloud = IKsClound::getInstance();
    if (!cloud)
        return;
    m_uploadSource = source;
    // A new click replaces whatever an earlier one left waiting for a login or a folder.
    m_nLoginForUpload = 0;
    m_nUploadAfterBucket = 0;
    m_bLoginWindowShown = false;
    m_bLoginSeen = false;
    if (cloud->checkLoginStatus()) {
        doUploadForLogin();
        return;
    }
    m_nLoginForUpload = 1;
    cloud->showLogin(this);
}

void KsFileListWidget::loginWindowState(bool visible)
{
    qDebug() << "KsFileListWidget::loginWindowState" << visible << m_nLoginForUpload;
    if (m_nLoginForUpload != 1)
        return;
    if (visible) {
        m_bLoginWindowShown = true;
        m_bLoginSeen = false;
        return;
    }
    if (!m_bLoginWindowShown)
        return;
    m_bLoginWindowShown = false;
    if (!m_bLoginSeen) {
        // The user gave up on the login: a later login elsewhere must not start this upload.
        m_nLoginForUpload = 0;
        qDebug() << "KsFileListWidget::loginWindowState"
                 << "closed without a login; the upload is dropped.";
    }
}

void KsFileListWidget::slotUserLoginResult(bool bLogin, QString userName, QString avatar)
{
    qDebug() << "KsFileListWidget::slotUserLoginResult" << bLogin << userName << avatar;
    continueAfterLogin(bLogin);
}

void KsFileListWidget::slotLoginStateChanged(bool loggedIn)
{
    qDebug() << "KsFileListWidget::slotLoginStateChanged" << loggedIn;
    continueAfterLogin(loggedIn);
}

// A pending upload goes on only after a login made in the window that upload opened (while it
// is shown, or just closed with that login); the panel reports one login by both signals.
void KsFileListWidget::continueAfterLogin(bool loggedIn)
{
    if (!loggedIn || m_nLoginForUpload != 1)
        return;
    if (!m_bLoginWindowShown && !m_bLoginSeen) {
        qDebug() << "KsFileListWidget::continueAfterLogin"
                 << "login not made in the upload's login window; upload not continued.";
        return;
    }
    m_bLoginSeen = true;
    m_nLoginForUpload = 0;
    m_nUploadAfterBucket = 1;
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->getBucketForUpload(1);
}

void KsFileListWidget::slotBucketResult(QJsonObject result)
{
    const QJsonObject data = result.value(QStringLiteral("data")).toObject();
    const QString bucket = data.value(QStringLiteral("bucket")).toObject().value(QStringLiteral("bucket")).toString();
    m_strUploadPath = data.value(QStringLiteral("upload_path")).toString();
    qDebug() << "KsFileListWidget::slotBucketResult" << bucket << m_strUploadPath;
    if (m_nUploadAfterBucket == 1) {
        m_nUploadAfterBucket = 0;
        doUploadForLogin();
    }
}

bool KsFileListWidget::uploadFolderKnown() const
{
    if (!m_strUploadPath.isEmpty())
        return true;
    qWarning() << "KsFileListWidget::doUploadForLogin"
               << "no upload folder from the cloud; nothing is uploaded.";
    return false;
}

void KsFileListWidget::doUploadForLogin()
{
    if (m_uploadSource == Source::Player)
        uploadFromPlayer();
    else
        uploadFromList();
}

void KsFileListWidget::uploadFromList()
{
    KsListWidget *list = shownList();
    if (!list)
        return;
    sendUsage(QStringLiteral("id_click_medialist_upload"));
    const QList<QListWidgetItem *> selected = list->selectedItems();
    // A deferred upload acts on the row selected now; with none, nothing starts.
    KsListItemWidget *row = selected.isEmpty() ? nullptr : list->rowWidget(selected.first());
    if (!row) {
        qDebug() << "KsFileListWidget::doUploadForLogin"
                 << "no row selected.";
        return;
    }
    m_uploadTarget
        = { Source::List, row->fileIndex(), list == m_lwVideo ? 1 : 0, row->filePath(), int(row->durationSec()) };
    const QString zebName = askZebName();
    // The folder arrives while the name is asked (the dialog asks for it before handing on).
    if (zebName.isEmpty() || !uploadFolderKnown())
        return;
    QJsonObject count;
    count.insert(QStringLiteral("count"), selected.size());
    sendUsage(QStringLiteral("id_medialist_upload_number"), count);
    handUpload(zebName);
}

void KsFileListWidget::uploadFromPlayer()
{
    if (!m_pAVPlayWidget)
        return;
    sendUsage(QStringLiteral("id_videoplay_upload_number"));
    IKsClound *cloud = IKsClound::getInstance();
    KsFileOptWidget *bar = m_pAVPlayWidget->getFileOptWidget();
    const QString index = m_pAVPlayWidget->fileIndex();
    if (bar && !bar->pbUpload->isIdle()) {
        bar->pbUpload->setIdle(true);
        // A cancelled upload gets no lesson record, even if a late end report comes.
        m_mapUploadRecords.remove(index);
        if (cloud)
            cloud->cancelUpload(index, true);
        return;
    }
    m_uploadTarget = { Source::Player, index, 1, m_pAVPlayWidget->filePath(), int(m_pAVPlayWidget->durationSec()) };
    const QString zebName = askZebName();
    if (!zebName.isEmpty())
        handUpload(zebName);
}

// Where the upload's progress goes: the row of its file, or the player showing it.
QObject *KsFileListWidget::uploadReceiver() const
{
    const UploadTarget &t = m_uploadTarget;
    if (t.source == Source::Player)
        return m_pAVPlayWidget && m_pAVPlayWidget->fileIndex() == t.index ? m_pAVPlayWidget->playerWindow() : nullptr;
    KsListWidget *list = t.kind == 1 ? m_lwVideo : m_lwPicture;
    return list ? list->rowWidget(t.index) : nullptr;
}

void KsFileListWidget::handUpload(const QString &zebName)
{
    const UploadTarget &t = m_uploadTarget;
    if (t.index.isEmpty() || !uploadFolderKnown())
        return;
    const QString url = m_strUploadPath + QStringLiteral("/") + QFileInfo(t.localPath).fileName();
    IKsClound::TransferMap files;
    files.insert(t.index, qMakePair(t.localPath, url));
    // The row may have left during the name question; the guard tells.
    m_mapUploadReceivers.insert(t.index, QPointer<QObject>(uploadReceiver()));
    m_mapUploadRecords.insert(t.index, { t.kind, t.localPath, zebName, t.durationSec, url });
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->uploadFiles(files, false);
}

QString KsFileListWidget::askZebName()
{
    if (!m_pZebUploadWidget && uploadDialogFactory()) {
        m_pZebUploadWidget = uploadDialogFactory()(this, KsWidgetHelpers::appScaleFactor());
        if (m_pZebUploadWidget)
            connect(m_pZebUploadWidget->dialog(), SIGNAL(sglStartUpload(QString &)), this,
                SLOT(slotStartUpload(QString &)));
    }
    if (!m_pZebUploadWidget) {
        qDebug() << "KsFileListWidget::askZebName"
                 << "no upload dialog.";
        return QString();
    }
    m_strZebName.clear();
    QDialog *dialog = m_pZebUploadWidget->dialog();
    QEventLoop wait;
    m_bAskingName = true;
    const QMetaObject::Connection started = connect(dialog, SIGNAL(sglStartUpload(QString &)), &wait, SLOT(quit()));
    const QMetaObject::Connection finished = connect(dialog, &QDialog::finished, &wait, &QEventLoop::quit);
    m_pZebUploadWidget->resetAndShow();
    wait.exec();
    m_bAskingName = false;
    disconnect(started);
    disconnect(finished);
    return m_strZebName;
}

void KsFileListWidget::slotStartUpload(QString &strZebname)
{
    qDebug() << "KsFileListWidget::slotStartUpload" << strZebname;
    m_strZebName = strZebname;
    // A start in a dialog that no longer waits for its name: the user tries a failed upload
    // again, and the file it was opened for goes again.
    if (!m_bAskingName && !strZebname.isEmpty())
        handUpload(strZebname);
}

void KsFileListWidget::onUploadStart(QString index, bool succeed, IKsClound::FileInfo info)
{
    qDebug() << "KsFileListWidget::onUploadStart" << index << succeed << info.fileName;
    onUploadProgressChanged(index, 0);
}

void KsFileListWidget::onUploadProgress(QString index, int val)
{
    onUploadProgressChanged(index, val);
}

void KsFileListWidget::onUploadFinished(QString index, bool succeed)
{
    qDebug() << "KsFileListWidget::onUploadFinished" << index << succeed;
    // A transfer that ended badly is a failure like an error report.
    onUploadProgressChanged(index, succeed ? 100 : 101);
}

void KsFileListWidget::onError(QString index, int errType)
{
    qDebug() << "KsFileListWidget::onError" << index << errType;
    if (!m_mapUploadReceivers.contains(index))
        return;
    onUploadProgressChanged(index, 101);
    // The failed transfer is ended at the panel, so that the file can be sent again.
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->cancelUpload(index, true);
}

void KsFileListWidget::forwardToPlayer(const QString &index, int value, const QObject *receiver)
{
    // The player shows only its own file's upload, and only when it did not receive it itself.
    if (!m_pAVPlayWidget || m_pAVPlayWidget->fileIndex() != index || receiver == m_pAVPlayWidget->playerWindow())
        return;
    m_pAVPlayWidget->setUploadProgress(value);
}

void KsFileListWidget::onUploadProgressChanged(const QString &index, int value)
{
    const auto found = m_mapUploadReceivers.constFind(index);
    if (found == m_mapUploadReceivers.cend()) {
        qDebug() << "KsFileListWidget::onUploadProgressChanged"
                 << "no receiver found." << index << m_mapUploadReceivers.keys();
        return;
    }
    const QPointer<QObject> receiver = found.value();
    // Forgotten before the receiver runs: it may wait in an event loop, and a late end report
    // handled meanwhile must find no record to post.
    if (value > 100)
        m_mapUploadRecords.remove(index);
    if (receiver)
        QMetaObject::invokeMethod(receiver, "onProgressChanged", Qt::AutoConnection, Q_ARG(int, value));
    else
        qDebug() << "KsFileListWidget::onUploadProgressChanged"
                 << "receiver gone." << index;

    const bool selectedUploading = selectedRowUploading();
    if (selectedUploading) {
        m_wdFileOpt->pbDelete->setEnabled(false);
        m_wdFileOpt->pbUpload->setEnabled(false);
    }
    forwardToPlayer(index, value, receiver);

    if (value >= 100) {
        // Only a finished upload has a video in the cloud to make a lesson of.
        if (value == 100)
            createWeikeRecord(index);
        m_mapUploadReceivers.remove(index);
        if (!selectedUploading && shownList() && !shownList()->selectedItems().isEmpty()) {
            m_wdFileOpt->pbDelete->setEnabled(true);
            m_wdFileOpt->pbUpload->setEnabled(true);
        }
        qDebug() << "KsFileListWidget::onUploadProgressChanged"
                 << "upload done." << index;
    }
}

void KsFileListWidget::updateUploadProgressChanged(const QString &index, int value)
{
    if (!m_mapUploadReceivers.contains(index))
        return;
    if (value > 100)
        m_mapUploadRecords.remove(index);
    m_lwVideo->updateProgress(index, value);
    const bool selectedUploading = shownList() == m_lwVideo && selectedRowUploading();
    if (selectedUploading) {
        m_wdFileOpt->pbDelete->setEnabled(false);
        m_wdFileOpt->pbUpload->setEnabled(false);
    }
    if (value >= 100) {
        m_mapUploadReceivers.remove(index);
        if (!selectedUploading && shownList() && !shownList()->selectedItems().isEmpty()) {
            m_wdFileOpt->pbDelete->setEnabled(true);
            m_wdFileOpt->pbUpload->setEnabled(true);
        }
        qDebug() << "KsFileListWidget::updateUploadProgressChanged"
                 << "upload done." << index;
    }
}

void KsFileListWidget::cancelUpload(QString index)
{
    qDebug() << "KsFileListWidget::cancelUpload" << index;
    forwardToPlayer(index, 101, nullptr);
    onUploadProgressChanged(index, 101);
    m_mapUploadReceivers.remove(index);
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->cancelUpload(index, true);
}

void KsFileListWidget::createWeikeRecord(const QString &index)
{
    const auto found = m_mapUploadRecords.find(index);
    if (found == m_mapUploadRecords.end() || found->kind != 1)
        return;
    const UploadRecord record = found.value();
    m_mapUploadRecords.erase(found);
    QMap<QString, QString> fields;
    fields.insert(QStringLiteral("name"), lessonName(record.zebName));
    fields.insert(QStringLiteral("guid"), lessonGuid(record.localPath, QDateTime::currentSecsSinceEpoch()));
    fields.insert(QStringLiteral("source"), QStringLiteral("1"));
    fields.insert(QStringLiteral("file_size"), QString::number(QFileInfo(record.localPath).size()));
    fields.insert(QStringLiteral("duration"), QString::number(record.durationSec));
    fields.insert(QStringLiteral("url"), record.url);
    qDebug() << "KsFileListWidget::createWeikeRecord" << index << fields;
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->createWeike(fields);
}

void KsFileListWidget::slotCreateWeikeResult(QJsonObject result)
{
    if (!m_pZebUploadWidget)
        return;
    const QString link
        = result.value(QStringLiteral("data")).toObject().value(QStringLiteral("preview_url")).toString();
    qDebug() << "KsFileListWidget::slotCreateWeikeResult" << link;
    m_pZebUploadWidget->showShareLink(link);
}
