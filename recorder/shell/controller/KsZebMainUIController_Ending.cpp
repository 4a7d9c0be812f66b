// Recordings that end without the user's stop: a full disk, a file that cannot be written,
// and the system asking the program to end.
#include "DesktopOnTop.h"
#include "IKsControllerCommander.h"
#include "IKsModuleFileManager.h"
#include "KsFileListWidget.h"
#include "KsPromptToast.h"
#include "KsTipOnlyDialog.h"
#include "KsZebMainUIController.h"
#include "KsZebMainUIControllerPrivate.h"
#include "KsZebVideoCtrlWidget.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cerrno>
#include <unistd.h>

namespace {

const int kTipFontSize = 14;

// The nearest folder on the way to path that exists; empty when none does.
QString nearestExistingFolder(const QString &path)
{
    QString folder = QDir::cleanPath(path);
    while (!folder.isEmpty()) {
        const QFileInfo info(folder);
        if (info.exists())
            return info.isDir() ? folder : QString();
        const QString parent = info.path();
        if (parent == folder)
            break;
        folder = parent;
    }
    return QString();
}

} // namespace

using Private = KsZebMainUIController::KsZebMainUIControllerPrivate;

void Private::showTip(const QString &text, int seconds)
{
    // The toast deletes itself after its seconds.
    QPointer<KsPromptToast> toast = new KsPromptToast(text, seconds, kTipFontSize, m_dScale, false, nullptr);
    toast->showCentered();
}

QString Private::lastSavedId() const
{
    IKsModuleFileManager *files = m_pMasterCommander->getFileManager();
    if (!files)
        return QString();
    QString id;
    files->getLastSavedFile(&id, nullptr);
    return id;
}

QString Private::takeStopNotice()
{
    QStringList lines;
    if (!m_stopReason.isEmpty())
        lines << m_stopReason;
    if (m_recordingNotListed)
        lines << QObject::tr("ID_RECORDING_NOT_LISTED");
    for (const QString &path : m_snapshotsNotListed)
        lines << QObject::tr("ID_SNAPSHOT_NOT_LISTED_AT") + QDir::toNativeSeparators(path);
    m_stopReason.clear();
    m_recordingNotListed = false;
    m_snapshotsNotListed.clear();
    return lines.join(QLatin1Char('\n'));
}

bool Private::recordingSaved() const
{
    // Without a file manager there is no list to ask; the player finds out for itself.
    if (!m_pMasterCommander->getFileManager())
        return true;
    const QString id = lastSavedId();
    return !id.isEmpty() && id != m_savedBeforeRecording;
}

QString KsZebMainUIController::writeFailureTip(int errnum, const QString &folder)
{
    if (errnum == ENOSPC || errnum == EDQUOT)
        return QObject::tr("ID_DISK_FULL");
    if (errnum == EACCES || errnum == EPERM || errnum == EROFS)
        return QObject::tr("ID_RECORD_NO_PERMISSION");
    if (errnum == ENOENT || errnum == ENOTDIR) {
        // The recording's folder is not there: it could not be made. A folder above it that
        // may not be written to is a question of permission, not of the disk.
        const QString existing = nearestExistingFolder(folder);
        if (!existing.isEmpty() && ::access(QFile::encodeName(existing).constData(), W_OK | X_OK) != 0)
            return QObject::tr("ID_RECORD_NO_PERMISSION");
        return QObject::tr("ID_RECORD_FOLDER_FAILED");
    }
    return QObject::tr("ID_RECORD_WRITE_FAILED");
}

void Private::showStopTip(const QString &text, std::function<void()> next)
{
    showNotice(QObject::tr("ID_RECORD_STOPPED"), text, std::move(next));
}

bool Private::checkRoomToRecord()
{
    qint64 freeBytes = -1;
    qint64 neededBytes = 0;
    if (m_pMasterCommander->hasRoomToRecord(&freeBytes, &neededBytes))
        return true;
    qWarning() << "KsZebMainUIController::checkRoomToRecord free" << freeBytes << "needed" << neededBytes;
    const qint64 mb = 1024 * 1024;
    showNotice(QObject::tr("ID_DISK_LOW_TITLE"),
        QObject::tr("ID_DISK_LOW_BEFORE_RECORD").arg(freeBytes / mb).arg((neededBytes + mb - 1) / mb), nullptr);
    return false;
}

void Private::showNotice(const QString &title, const QString &text, std::function<void()> next)
{
    qInfo() << "KsZebMainUIController::showStopTip" << title << text;
    if (m_stopTip)
        m_stopTip->close();
    auto *tip = new KsTipOnlyDialog(nullptr);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setInfo(title, text);
    // It waits for the user: what comes next opens only after it, never over it.
    QObject::connect(tip, &QDialog::finished, q, [next]() {
        qInfo() << "KsZebMainUIController::showStopTip closed";
        if (next)
            next();
    });
    m_stopTip = tip;
    const QRect screen = m_rcScreen.isValid() ? m_rcScreen : QRect(0, 0, 1920, 1080);
    tip->move(screen.center() - QPoint(tip->width() / 2, tip->height() / 2));
    desktopShowOnTop(tip);
    tip->activateWindow();
    const QWidget *ok = tip->findChild<QWidget *>(QStringLiteral("pbOK"));
    qInfo() << "KsZebMainUIController::showStopTip at" << tip->geometry() << "OK at"
            << (ok ? ok->mapToGlobal(ok->rect().center()) : QPoint());
}

QString KsZebMainUIController::interruptedRecordingsTip(
    const QStringList &recovered, const QStringList &keptAside, const QStringList &notListed, const QStringList &listed)
{
    QStringList lines;
    if (!recovered.isEmpty())
        lines << QObject::tr("ID_RECORDING_RECOVERED");
    if (!listed.isEmpty())
        lines << QObject::tr("ID_RECORDING_ADDED_TO_LIST");
    for (const QString &path : keptAside)
        lines << QObject::tr("ID_RECORDING_NOT_RECOVERED") + QDir::toNativeSeparators(path);
    for (const QString &path : notListed)
        lines << QObject::tr("ID_FILE_NOT_LISTED_AT") + QDir::toNativeSeparators(path);
    return lines.join(QLatin1Char('\n'));
}

void KsZebMainUIController::tellInterruptedRecordings()
{
    IKsModuleFileManager *files = m_pData->m_pMasterCommander->getFileManager();
    if (!files)
        return;
    const IKsModuleFileManager::Interrupted found = files->takeInterruptedRecordings();
    const QString tip = interruptedRecordingsTip(found.recovered, found.keptAside, found.notListed, found.listed);
    qInfo() << "KsZebMainUIController::tellInterruptedRecordings" << found.recovered << found.keptAside
            << found.notListed << found.listed;
    if (!tip.isEmpty()) {
        // Paths make it long: time to read them.
        const bool paths = !found.keptAside.isEmpty() || !found.notListed.isEmpty();
        m_pData->showTip(tip, paths ? Private::kLongTipSeconds : Private::kTipSeconds);
        qInfo() << "KsZebMainUIController::tellInterruptedRecordings tip:" << tip;
    }
}

void KsZebMainUIController::listenForUnlistedFiles()
{
    IKsModuleFileManager *files = m_pData->m_pMasterCommander->getFileManager();
    QObject *object = files ? files->getObject() : nullptr;
    // Not every manager tells it.
    if (object && object->metaObject()->indexOfSignal("sgnlFileNotListed(QString)") >= 0)
        connect(object, SIGNAL(sgnlFileNotListed(QString)), this, SLOT(onFileNotListed(QString)));
}

void KsZebMainUIController::onFileNotListed(const QString &path)
{
    auto d = m_pData;
    qWarning() << "KsZebMainUIController::onFileNotListed" << path << "state" << d->m_eOperationState << "stopping"
               << d->m_bAwaitingFinish;
    // While recording, nothing comes over the screen being recorded; a stop tells it with the
    // rest of its end, before the player opens.
    const bool stopping = d->m_eOperationState == StatePlaying && (d->m_bAwaitingFinish || !d->m_bFinished);
    if (d->m_eOperationState == StateRecording || stopping) {
        // The recording is its one video; anything else is one of its snapshots.
        if (path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive))
            d->m_recordingNotListed = true;
        else if (!d->m_snapshotsNotListed.contains(path))
            d->m_snapshotsNotListed << path;
        return;
    }
    if (!d->m_bTerminating)
        d->showTip(QObject::tr("ID_FILE_NOT_LISTED_AT") + QDir::toNativeSeparators(path), Private::kLongTipSeconds);
}

void KsZebMainUIController::onDiskSpaceLow()
{
    auto d = m_pData;
    qWarning() << "KsZebMainUIController::onDiskSpaceLow" << d->m_eOperationState;
    if (d->m_eOperationState != StateRecording)
        return;
    d->m_stopReason = QObject::tr("ID_DISK_SPACE_LOW");
    // The stop hot key's road: the file is closed while there is still room for its index.
    d->m_pVideoCtrlWidget->onStopBtnClicked();
}

void KsZebMainUIController::onRecordingWriteFailed(int errnum)
{
    auto d = m_pData;
    qWarning() << "KsZebMainUIController::onRecordingWriteFailed"
               << "errno" << errnum << "state" << d->m_eOperationState;
    const QString tip = writeFailureTip(errnum, d->m_recordingFolder);
    if (d->m_eOperationState == StateRecording) {
        d->m_stopReason = tip;
        d->m_pVideoCtrlWidget->onStopBtnClicked();
        return;
    }
    // The file failed while it was being closed: the stop is already over.
    if (!d->m_bTerminating)
        d->showStopTip(tip, nullptr);
}

void KsZebMainUIController::onTerminationRequested(int signalNumber)
{
    auto d = m_pData;
    qInfo() << "KsZebMainUIController::onTerminationRequested"
            << "signal" << signalNumber << "state" << d->m_eOperationState;
    if (d->m_bTerminating)
        return;
    d->m_bTerminating = true;
    if (d->m_eOperationState == StateRecording) {
        // As the stop hot key stops it: the file is closed, kept and listed.
        d->m_pVideoCtrlWidget->onStopBtnClicked();
    }
    d->m_pMasterCommander->stopPreviewCamera();
    d->env.quit();
}
