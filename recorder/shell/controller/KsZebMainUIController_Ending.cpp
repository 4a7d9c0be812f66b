// Recordings that end without the user's stop: a full disk, a file that cannot be written,
// and the system asking the program to end.
#include "IKsControllerCommander.h"
#include "IKsModuleFileManager.h"
#include "KsPromptToast.h"
#include "KsZebMainUIController.h"
#include "KsZebMainUIControllerPrivate.h"
#include "KsZebVideoCtrlWidget.h"

#include <QDebug>
#include <QDir>
#include <QPointer>

#include <cerrno>

namespace {

// Long enough to read two short lines while the player or the main window comes up.
const int kTipSeconds = 5;
const int kTipFontSize = 14;

} // namespace

using Private = KsZebMainUIController::KsZebMainUIControllerPrivate;

void Private::showTip(const QString &text)
{
    // The toast deletes itself after its seconds.
    QPointer<KsPromptToast> toast = new KsPromptToast(text, kTipSeconds, kTipFontSize, m_dScale, false, nullptr);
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

bool Private::recordingSaved() const
{
    // Without a file manager there is no list to ask; the player finds out for itself.
    if (!m_pMasterCommander->getFileManager())
        return true;
    const QString id = lastSavedId();
    return !id.isEmpty() && id != m_savedBeforeRecording;
}

QString KsZebMainUIController::writeFailureTip(int errnum)
{
    const bool diskFull = errnum == ENOSPC || errnum == EDQUOT;
    return QObject::tr(diskFull ? "ID_DISK_FULL" : "ID_RECORD_WRITE_FAILED");
}

QString KsZebMainUIController::interruptedRecordingsTip(const QStringList &recovered, const QStringList &keptAside)
{
    QStringList lines;
    if (!recovered.isEmpty())
        lines << QObject::tr("ID_RECORDING_RECOVERED");
    for (const QString &path : keptAside)
        lines << QObject::tr("ID_RECORDING_NOT_RECOVERED") + QDir::toNativeSeparators(path);
    return lines.join(QLatin1Char('\n'));
}

void KsZebMainUIController::tellInterruptedRecordings()
{
    IKsModuleFileManager *files = m_pData->m_pMasterCommander->getFileManager();
    if (!files)
        return;
    const IKsModuleFileManager::Interrupted found = files->takeInterruptedRecordings();
    const QString tip = interruptedRecordingsTip(found.recovered, found.keptAside);
    qInfo() << "KsZebMainUIController::tellInterruptedRecordings" << found.recovered << found.keptAside;
    if (!tip.isEmpty())
        m_pData->showTip(tip);
}

void KsZebMainUIController::onDiskSpaceLow()
{
    auto d = m_pData;
    qWarning() << "KsZebMainUIController::onDiskSpaceLow" << d->m_eOperationState;
    if (d->m_eOperationState != StateRecording)
        return;
    d->showTip(QObject::tr("ID_DISK_SPACE_LOW"));
    // The stop hot key's road: the file is closed while there is still room for its index.
    d->m_pVideoCtrlWidget->onStopBtnClicked();
}

void KsZebMainUIController::onRecordingWriteFailed(int errnum)
{
    auto d = m_pData;
    qWarning() << "KsZebMainUIController::onRecordingWriteFailed"
               << "errno" << errnum << "state" << d->m_eOperationState;
    d->showTip(writeFailureTip(errnum));
    if (d->m_eOperationState == StateRecording)
        d->m_pVideoCtrlWidget->onStopBtnClicked();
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
