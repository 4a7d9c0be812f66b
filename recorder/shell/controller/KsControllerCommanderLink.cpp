/*
 * Implements the controller-facing commander interface by passing every call to a
 * KsMasterCommander it creates, and re-emits that commander's signals as its own. It also creates
 * KsMasterCommanderLink, the main window's view of the same commander, which mainWidgetCommander
 * hands out. Both objects are QObject children of this link, so they are created together in the
 * constructor and deleted by Qt together with it.
 */
#include "KsControllerCommanderLink.h"

#include "KsDiskReserve.h"
#include "KsMasterCommander.h"
#include "KsMasterCommanderLink.h"
#include "KsTavoSettingsData.h"

// m_commander must be initialised before m_mainWidgetLink, which takes it, and the member order in
// the header gives that order. Each connect joins a signal to a signal, so receivers of the link
// get the commander's emissions with the same arguments.
KsControllerCommanderLink::KsControllerCommanderLink(QObject *parent)
    : IKsControllerCommander(parent)
    , m_commander(new KsMasterCommander(this))
    , m_mainWidgetLink(new KsMasterCommanderLink(m_commander, this))
{
    connect(m_commander, &KsMasterCommander::sigCameraError, this, &IKsControllerCommander::sigCameraError);
    // The camera window looks every frame pointer up among the camera module's live copies.
    connect(m_commander, &KsMasterCommander::sigVideoFrame, this, &IKsControllerCommander::sigVideoFrame);
    connect(m_commander, &KsMasterCommander::sigRecordingWriteFailed, this,
        &IKsControllerCommander::sigRecordingWriteFailed);
    connect(m_commander, &KsMasterCommander::sigDiskSpaceLow, this, &IKsControllerCommander::sigDiskSpaceLow);
    connect(m_commander, &KsMasterCommander::sigRecordingFinished, this, &IKsControllerCommander::sigRecordingFinished);
    connect(m_commander, &KsMasterCommander::sigRecordingSoundDeviceChanged, this,
        &IKsControllerCommander::sigRecordingSoundDeviceChanged);
}

// Defaulted because both owned objects are children and the QObject base deletes them.
KsControllerCommanderLink::~KsControllerCommanderLink() = default;

bool KsControllerCommanderLink::startToRecord(const QStringList &microphoneIds, const QRect &captureRect,
    const int &recordType, const QString &folderName, const QString &recordName)
{
    return m_commander->startToRecord(microphoneIds, captureRect, recordType, folderName, recordName);
}

void KsControllerCommanderLink::stopToRecord(const bool &discard)
{
    m_commander->stopToRecord(discard);
}

void KsControllerCommanderLink::pauseRecord(const bool &pause)
{
    m_commander->pauseRecord(pause);
}

bool KsControllerCommanderLink::isRecording() const
{
    return m_commander->isRecording();
}

qint64 KsControllerCommanderLink::getRecordTime() const
{
    return m_commander->getRecordTime();
}

int KsControllerCommanderLink::clipImage()
{
    return m_commander->clipImage();
}

bool KsControllerCommanderLink::startPreviewCamera()
{
    return m_commander->startPreviewCamera();
}

bool KsControllerCommanderLink::stopPreviewCamera()
{
    return m_commander->stopPreviewCamera();
}

QSize KsControllerCommanderLink::getCameraSize() const
{
    return m_commander->getCameraSize();
}

void KsControllerCommanderLink::repaintCamera()
{
    m_commander->repaintCamera();
}

void KsControllerCommanderLink::updateSettings()
{
    m_commander->updateSettings();
}

IKsModuleFileManager *KsControllerCommanderLink::getFileManager() const
{
    return m_commander->getFileManager();
}

IKsMainWidgetCommander *KsControllerCommanderLink::mainWidgetCommander()
{
    return m_mainWidgetLink;
}

// Compares the free space at the settings' recordings path with reserveFor(0), and free must be
// strictly greater than needed. With free 600 and needed 500 it returns true, with 500 and 500 it
// returns false, and with -1 for unknown it returns true. Either out-pointer may be null.
bool KsControllerCommanderLink::hasRoomToRecord(qint64 *freeBytes, qint64 *neededBytes) const
{
    const qint64 free = KsDiskReserve::freeBytesForNewRecording(KsTavoSettingsData::instance()->uPath);
    const qint64 needed = KsDiskReserve::reserveFor(0);
    if (freeBytes)
        *freeBytes = free;
    if (neededBytes)
        *neededBytes = needed;
    // An unknown answer does not keep anyone from recording; the writer still watches.
    return free < 0 || free > needed;
}
