#include "KsMasterCommander.h"

#include "IKsClound.h"
#include "IKsModuleAudio.h"
#include "IKsModuleCamera.h"
#include "KsAudioDeviceRecord.h"
#include "KsCameraEntry.h"
#include "KsGeneralErrors.h"
#include "KsMasterCommanderPrivate.h"

#include <QDebug>

namespace {

// Every endpoint's id and name, both flows.
QMap<QString, QString> soundDeviceNames(const KsEngineModules &modules)
{
    QMap<QString, QString> names;
    std::list<KsAudioDeviceRecord> devices;
    if (modules.listDevices)
        modules.listDevices(devices);
    for (const KsAudioDeviceRecord &device : devices)
        names.insert(QString::fromLocal8Bit(device.id.c_str()), QString::fromLocal8Bit(device.name.c_str()));
    return names;
}

} // namespace

KsMasterCommander::KsMasterCommander(const KsEngineModules &modules, QObject *parent)
    : QObject(parent)
    , d(new KsMasterCommanderPrivate(this, modules))
{
    d->init();
    qDebug() << "KsMasterCommander::KsMasterCommander";
}

KsMasterCommander::~KsMasterCommander()
{
    // While this object is still whole: a discarding stop reports the file to onLocalFileStopped.
    d->tearDown();
    qDebug() << "KsMasterCommander::~KsMasterCommander";
}

bool KsMasterCommander::startToRecord(const QStringList &microphoneIds, const QRect &captureRect, const int &recordType,
    const QString &folderName, const QString &recordName)
{
    qDebug() << "KsMasterCommander::startToRecord" << microphoneIds << captureRect << recordType << folderName
             << recordName;
    d->soundDeviceNames = soundDeviceNames(d->modules);
    d->startToRecord(microphoneIds, captureRect, recordType, folderName, recordName);
    return true;
}

void KsMasterCommander::stopToRecord(const bool &discard)
{
    qDebug() << "KsMasterCommander::stopToRecord" << discard;
    d->stopToRecord(discard);
}

void KsMasterCommander::pauseRecord(const bool &pause)
{
    qDebug() << "KsMasterCommander::pauseRecord" << pause;
    if (d->refusedWhileStopping("KsMasterCommander::pauseRecord"))
        return;
    // The video module toggles: a repeated request would resume the video under a paused clock.
    if (!d->sessionActive || pause == d->paused)
        return;
    d->paused = pause;
    d->clock.pause(pause);
    d->video->pauseRecord();
    if (d->captureAudio) {
        if (pause)
            d->captureAudio->pause();
        else
            d->captureAudio->resume();
    }
}

bool KsMasterCommander::isRecording() const
{
    return d->recording;
}

qint64 KsMasterCommander::getRecordTime() const
{
    return d->clock.getTime();
}

int KsMasterCommander::clipImage()
{
    qDebug() << "KsMasterCommander::clipImage";
    // The snapshot would travel to a pool that is being stopped.
    if (d->refusedWhileStopping("KsMasterCommander::clipImage"))
        return KsGeneralErrors::OPERATION_NOT_ALLOW;
    return d->video->clipImage();
}

bool KsMasterCommander::startPreviewCamera()
{
    qDebug() << "KsMasterCommander::startPreviewCamera";
    // The caller needs the answer and the camera's size; the preview must not open under the
    // drain of a camera recording.
    d->waitForStop("KsMasterCommander::startPreviewCamera");
    // The recording's stamps run on the same clock: a preview opened during a recording
    // must not send them back to zero.
    if (!d->sessionActive)
        d->clock.reset();
    const int rc = d->video->startPreview(&d->clock);
    d->cameraPreviewing = rc >= 0;
    if (d->cameraPreviewing)
        d->video->getCameraSize(&d->cameraSize);
    return d->cameraPreviewing;
}

bool KsMasterCommander::stopPreviewCamera()
{
    qDebug() << "KsMasterCommander::stopPreviewCamera";
    // A camera recording's last frames still come through the preview while the stop drains.
    if (d->stopping) {
        d->runAfterStop("KsMasterCommander::stopPreviewCamera", [this] { stopPreviewCamera(); });
        return false;
    }
    const int rc = d->video->stopPreview();
    d->cameraPreviewing = false;
    return rc != 0;
}

QSize KsMasterCommander::getCameraSize() const
{
    return d->cameraSize;
}

QVector<KsCameraEntry> KsMasterCommander::getCameraFullNameList()
{
    // Only the device list, which the drain does not touch.
    QVector<KsCameraEntry> entries;
    const int rc = d->video->getCameraFullNameList(&entries);
    qDebug() << "KsMasterCommander::getCameraFullNameList" << 623 << " result: " << rc;
    return entries;
}

bool KsMasterCommander::selectCamera(const KsCameraEntry &camera)
{
    d->runAfterStop("KsMasterCommander::selectCamera", [this, camera] { d->video->setCamera(&camera); });
    return true;
}

void KsMasterCommander::repaintCamera()
{
    // The next preview frame paints the window again.
    if (d->video && !d->refusedWhileStopping("KsMasterCommander::repaintCamera"))
        d->video->repaint();
}

QMap<int, QMap<QString, QString>> KsMasterCommander::getAudioDeviceList()
{
    QMap<int, QMap<QString, QString>> result;
    std::list<KsAudioDeviceRecord> devices;
    if (d->modules.listDevices)
        d->modules.listDevices(devices);
    for (const KsAudioDeviceRecord &device : devices) {
        const QString id = QString::fromLocal8Bit(device.id.c_str());
        const QString name = QString::fromLocal8Bit(device.name.c_str());
        if (device.flow == 1) {
            result[0].insert(id, name);
            if (device.isDefault)
                d->defaultMicrophone = id;
        } else if (device.flow == 0 && device.isDefault) {
            result[1].insert(id, name);
        }
    }
    return result;
}

QString KsMasterCommander::getDefaultMicrophone() const
{
    return d->defaultMicrophone;
}

void KsMasterCommander::setAudioDevices(const QStringList &microphoneIds)
{
    qDebug() << "KsMasterCommander::setAudioDevices" << microphoneIds;
    // The capture holds the endpoints until the stop lets go of them.
    d->runAfterStop("KsMasterCommander::setAudioDevices", [this, microphoneIds] {
        d->releasePreviewAudio();
        d->startPreviewAudio(&microphoneIds);
    });
}

IKsModuleFileManager *KsMasterCommander::getFileManager() const
{
    return d->fileManager;
}

void KsMasterCommander::updateSettings()
{
    // The quality setting reaches the encoder, which may still be draining.
    d->runAfterStop("KsMasterCommander::updateSettings", [this] { d->applyMouseSettings(); });
}

void KsMasterCommander::showLogin(QWidget *parent)
{
    if (d->cloud)
        d->cloud->showLogin(parent);
}

bool KsMasterCommander::logout()
{
    return d->cloud ? d->cloud->logout() : false;
}

void KsMasterCommander::onLocalFileStarted()
{
    qDebug() << "KsMasterCommander::onLocalFileStarted" << d->clock.getTime();
}

void KsMasterCommander::onCaptureEndpointChanged(const QString &deviceId, const QString &nowId)
{
    qInfo() << "KsMasterCommander::onCaptureEndpointChanged" << deviceId << "now from" << nowId;
    // A notice still queued when the recording ended concerns nobody.
    if (!d->sessionActive)
        return;
    const QString device = d->soundDeviceNames.value(deviceId, deviceId);
    if (nowId == deviceId) {
        emit sigRecordingSoundDeviceChanged(device, QString(), true);
        return;
    }
    QString standIn;
    if (!nowId.isEmpty()) {
        d->soundDeviceNames.insert(soundDeviceNames(d->modules));
        standIn = d->soundDeviceNames.value(nowId, nowId);
    }
    emit sigRecordingSoundDeviceChanged(device, standIn, false);
}

void KsMasterCommander::onLocalFileFinished()
{
    d->fileFinished();
}

void KsMasterCommander::onStopDrained()
{
    d->finishStop(d->drainedStop.load());
}

void KsMasterCommander::onLocalFileStopped(const QString &videoName, const double &, const double &)
{
    d->discardRecording(videoName);
}
