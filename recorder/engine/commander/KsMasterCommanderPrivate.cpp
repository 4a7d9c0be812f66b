/*
 * Builds, configures and dismantles the engine behind the commander. init creates the signal
 * adapters and wires them to the owner. It then takes the settings, cloud panel and file manager
 * and creates the photo, local-file, pool and video modules in that order, each handed the modules
 * it feeds, before the device watcher and preview audio start. tearDown undoes this once: it waits
 * for a stop, stops the preview and any session, releases the audio, video, pool, local file and
 * photo, and deletes the adapters. The release functors encode how each module is freed.
 */
#include "KsMasterCommanderPrivate.h"

#include "IKsAudioDeviceMgr.h"
#include "IKsClound.h"
#include "IKsModuleAudio.h"
#include "IKsModuleCamera.h"
#include "IKsModuleFileManager.h"
#include "IKsModuleLocalFile.h"
#include "IKsModulePhoto.h"
#include "IKsModulePoolMgr.h"
#include "KsAudioCallBackImp.h"
#include "KsAudioDeviceStatusNotify.h"
#include "KsAudioParams.h"
#include "KsCameraCallBackImp.h"
#include "KsClickHighlight.h"
#include "KsCloudCallBackImp.h"
#include "KsCursorHighlight.h"
#include "KsFileManagerCallBackImp.h"
#include "KsGeneralErrors.h"
#include "KsLocalFileCallBackImp.h"
#include "KsPollManagerCallBackImp.h"
#include "KsTavoSettingsData.h"

#include <QCoreApplication>
#include <QDebug>
#include <QVariant>

#include <climits>
#include <string>
#include <vector>

void KsMasterCommander::KsMasterCommanderPrivate::VideoRelease::operator()(IKsModuleCamera *video) const
{
    // destory() frees the module; one that was never initialised refuses and is freed here.
    if (video->destory() == KsGeneralErrors::NOT_INITED)
        delete video;
}

void KsMasterCommander::KsMasterCommanderPrivate::PoolRelease::operator()(IKsModulePoolMgr *pool) const
{
    // uninit() stops and frees an initialised pool.
    if (pool->uninit() == KsGeneralErrors::NOT_INITED)
        delete pool;
}

// The photo module is deleted whatever destory() answers.
void KsMasterCommander::KsMasterCommanderPrivate::PhotoRelease::operator()(IKsModulePhoto *photo) const
{
    photo->destory();
    delete photo;
}

void KsMasterCommander::KsMasterCommanderPrivate::LocalFileRelease::operator()(IKsModuleLocalFile *localFile) const
{
    localFile->uninit();
    delete localFile;
}

// Stops, releases and deletes the module, in that order.
void KsMasterCommander::KsMasterCommanderPrivate::AudioRelease::operator()(IKsModuleAudio *audio) const
{
    audio->stop();
    audio->release();
    delete audio;
}

// Closed first so no further endpoint events arrive, then deleted.
void KsMasterCommander::KsMasterCommanderPrivate::WatcherRelease::operator()(IKsAudioDeviceMgr *watcher) const
{
    watcher->close();
    delete watcher;
}

// Only copies the module table; no module exists until init.
KsMasterCommander::KsMasterCommanderPrivate::KsMasterCommanderPrivate(
    KsMasterCommander *owner, const KsEngineModules &modules)
    : modules(modules)
    , owner(owner)
{ }

// Calling tearDown again after the owner's destructor returns at once, because of the tornDown
// flag.
KsMasterCommander::KsMasterCommanderPrivate::~KsMasterCommanderPrivate()
{
    tearDown();
}

// Read from the settings on every call, so changed settings reach the next audio module created.
KsAudioParams KsMasterCommander::KsMasterCommanderPrivate::audioParams() const
{
    KsAudioParams p;
    p.codecId = settings->audioCodecId;
    p.bitRate = settings->audioBitRate;
    p.channels = settings->channels;
    p.sampleRate = settings->sampleRate;
    p.sampleFormat = settings->sampleFormat;
    return p;
}

void KsMasterCommander::KsMasterCommanderPrivate::init()
{
    // An empty settings slot falls back to the singleton.
    settings = modules.settings ? modules.settings() : KsTavoSettingsData::instance();

    // Only the preview adapter's levels reach the owner; each adapter throttles with its own mark.
    previewAudioAdapter = new KsAudioCallBackImp(owner);
    QObject::connect(
        previewAudioAdapter, &KsAudioCallBackImp::sigVolumeChanged, owner, &KsMasterCommander::sigVolumeChanged);
    previewAudioAdapter->setObjectName(QStringLiteral("m_pAudioCallBackPreviewImp"));

    // The capture adapter relays endpoint changes only; its level readings are not connected.
    captureAudioAdapter = new KsAudioCallBackImp(owner);
    captureAudioAdapter->setObjectName(QStringLiteral("m_pAudioCallBackReadDataImp"));
    QObject::connect(captureAudioAdapter, &KsAudioCallBackImp::sigCaptureEndpointChanged, owner,
        &KsMasterCommander::onCaptureEndpointChanged);

    cameraAdapter = new KsCameraCallBackImp(owner);
    QObject::connect(cameraAdapter, &KsCameraCallBackImp::sigCameraError, owner, &KsMasterCommander::sigCameraError);
    QObject::connect(cameraAdapter, &KsCameraCallBackImp::sigVideoFrame, owner, &KsMasterCommander::sigVideoFrame);

    cloudAdapter = new KsCloudCallBackImp(owner);
    localFileAdapter = new KsLocalFileCallBackImp(owner);
    QObject::connect(
        localFileAdapter, &KsLocalFileCallBackImp::sigLocalFileStarted, owner, &KsMasterCommander::onLocalFileStarted);
    fileManagerAdapter = new KsFileManagerCallBackImp(owner);
    poolAdapter = new KsPollManagerCallBackImp(owner);

    QObject::connect(
        cloudAdapter, &KsCloudCallBackImp::sigNetworkStatusChanged, owner, &KsMasterCommander::sigNetworkStatusChanged);
    QObject::connect(
        cloudAdapter, &KsCloudCallBackImp::sigUserLoginResult, owner, &KsMasterCommander::sigUserLoginResult);
    // Both receivers of the stop are the owner and run in connection order, so the public signal
    // goes out before onLocalFileStopped acts on the file.
    QObject::connect(
        localFileAdapter, &KsLocalFileCallBackImp::sigLocalFileStopped, owner, &KsMasterCommander::sigLocalFileStopped);
    QObject::connect(
        localFileAdapter, &KsLocalFileCallBackImp::sigLocalFileStopped, owner, &KsMasterCommander::onLocalFileStopped);
    QObject::connect(localFileAdapter, &KsLocalFileCallBackImp::sigLocalFileWriteFailed, owner,
        &KsMasterCommander::sigRecordingWriteFailed);
    QObject::connect(
        localFileAdapter, &KsLocalFileCallBackImp::sigDiskSpaceLow, owner, &KsMasterCommander::sigDiskSpaceLow);
    QObject::connect(localFileAdapter, &KsLocalFileCallBackImp::sigLocalFileFinished, owner,
        &KsMasterCommander::onLocalFileFinished);

    // Has no parent: owned by its pointer and released at the very end of tearDown.
    deviceStatusNotify.reset(new KsAudioDeviceStatusNotify);
    QObject::connect(deviceStatusNotify.get(), &KsAudioDeviceStatusNotify::sigDeviceStateChanged, owner,
        &KsMasterCommander::sigAudioStateChanged);

    // The cloud panel may be absent; every later use checks for it.
    cloud = modules.cloud();
    if (cloud) {
        cloud->addCallBack(cloudAdapter);
        // The panel keeps its callbacks for the life of the process and has no way to forget
        // one, so the adapter lives as long as the panel does.
        if (QObject *panel = cloud->getObject())
            cloudAdapter->setParent(panel);
    }

    fileManager = modules.fileManager();
    // Registered before init, so anything init reports has a receiver.
    fileManager->registerCallback(fileManagerAdapter);
    fileManager->init();

    // Photo and local file come before the pool, and the pool before the video module, because
    // each is handed to the next.
    photo.reset(modules.createPhoto());
    photo->init();
    photo->setFileManager(fileManager);

    localFile.reset(modules.createLocalFile());
    localFile->init();
    localFile->registerCallback(localFileAdapter);
    localFile->setFileManager(fileManager);

    pool.reset(modules.createPool());
    pool->init();
    // The pool keeps plain pointers to modules owned here; tearDown releases the pool before
    // either of them.
    pool->setLocalFileModule(localFile.get());
    pool->setPhotoModule(photo.get());

    video.reset(modules.createVideo());
    // The same clock that startPreviewCamera resets and pauseRecord pauses, so preview and
    // recording stamps share one time base.
    video->init(&clock);
    video->config(1, settings->videoBitRateKbps);
    video->registerCallback(cameraAdapter);
    video->setPoolModule(pool.get());

    deviceWatcher.reset(modules.createDeviceWatcher());
    deviceWatcher->registerCallback(deviceStatusNotify.get());
    // Opened only after its callback is registered.
    deviceWatcher->open();

    // Preview audio starts on the defaults; mouse settings come last because they need the video
    // module.
    startPreviewAudio(nullptr);
    applyMouseSettings();
}

void KsMasterCommander::KsMasterCommanderPrivate::startPreviewAudio(const QStringList *deviceIds)
{
    // reset creates the new module before it releases the old one, so setAudioDevices releases the
    // preview first to free its endpoints.
    previewAudio.reset(modules.createAudio(1));
    if (!previewAudio) {
        // No module means no callback and a result of -1.
        previewAudioResult = -1;
        return;
    }
    previewAudio->registerCallback(previewAudioAdapter);
    const KsAudioParams params = audioParams();
    if (!deviceIds) {
        // The default microphone and the system sound drive the level meters.
        previewAudioResult = previewAudio->initDefault(2, &params);
        // On the default path, start runs only when init answered 0.
        if (previewAudioResult == 0)
            previewAudio->start(nullptr);
        return;
    }
    // toStdString gives the ids as UTF-8.
    std::vector<std::string> ids;
    for (const QString &id : *deviceIds)
        ids.push_back(id.toStdString());
    previewAudioResult = previewAudio->init(ids, &params);
    previewAudio->start(nullptr);
}

void KsMasterCommander::KsMasterCommanderPrivate::releasePreviewAudio()
{
    // previewAudioResult keeps its last value.
    previewAudio.reset();
}

void KsMasterCommander::KsMasterCommanderPrivate::releaseCaptureAudio()
{
    // Stopped and released whatever its init or start answered: a module whose start failed
    // still holds the endpoints that init opened.
    captureAudio.reset();
    // Both results return to -1, as if init and start had failed.
    captureInitResult = -1;
    captureStartResult = -1;
}

void KsMasterCommander::KsMasterCommanderPrivate::applyMouseSettings()
{
    // Does nothing without a video module, as after tearDown.
    if (!video)
        return;
    const QVariant property = qApp ? qApp->property("scalefactor") : QVariant();
    // Without an application object or the property, the scale is 1.0. At 1.5 the click rings are
    // 30 and 22 (22.5 truncated).
    const double scale = property.isValid() ? property.toDouble() : 1.0;

    video->setShowCursor(settings->bIsRecordMouse);

    KsClickHighlight click;
    // Mode 0 when the effect is off.
    click.mode = settings->bIsRecordMouseEffect ? 2 : 0;
    click.outerDiameter = int(scale * 20);
    click.innerDiameter = int(scale * 15);
    click.leftColour = QColor(0xFF, 0x4F, 0x4E);
    click.rightColour = QColor(0x4E, 0xAB, 0xFF);
    video->setClickHighlight(&click);

    KsCursorHighlight cursor;
    cursor.mode = settings->bIsDisplayMouseEffect ? 3 : 0;
    // A hand-edited radius is kept as stored; only a product beyond int is cut short.
    cursor.diameter = int(qBound(double(INT_MIN), settings->iMouseRadius * scale, double(INT_MAX)));
    cursor.colour = QColor(255, 255, 95, 179);
    video->setCursorHighlight(&cursor);

    // Any nonzero quality setting maps to 1.
    video->setQualityType(settings->qualityType != 0 ? 1 : 0, false);
}

void KsMasterCommander::KsMasterCommanderPrivate::tearDown()
{
    if (tornDown)
        return;
    // Set before waiting, so a call that arrives during the wait returns at once.
    tornDown = true;
    // A stop under way ends first: its recording is kept, and its camera tail needs the preview.
    waitForStop("tearDown");
    // The preview's threads feed the video module and its encoder feeds the pool: both stop
    // before anything they use goes away.
    if (cameraPreviewing && video) {
        video->stopPreview();
        cameraPreviewing = false;
    }
    // A session still running is discarded, not kept.
    if (sessionActive)
        stopToRecord(true);
    releasePreviewAudio();
    releaseCaptureAudio();
    // The video module goes before the pool it feeds, and the pool before the local-file and photo
    // modules it was given.
    video.reset();
    pool.reset();
    if (cloud)
        cloud->reserved3();
    localFile.reset();
    photo.reset();
    // Destroyed after the photo and local-file modules that were handed it.
    if (fileManager)
        fileManager->destory();
    // No endpoint event may reach the relay once it is gone.
    deviceWatcher.reset();

    // Adapters are deleted only after every module that calls them is gone.
    delete previewAudioAdapter;
    previewAudioAdapter = nullptr;
    delete captureAudioAdapter;
    captureAudioAdapter = nullptr;
    delete cameraAdapter;
    cameraAdapter = nullptr;
    // When the panel has an object, the adapter was reparented to it and the panel deletes it.
    if (!cloud || !cloud->getObject())
        delete cloudAdapter;
    // Cleared either way, so nothing here touches it again.
    cloudAdapter = nullptr;
    delete localFileAdapter;
    localFileAdapter = nullptr;
    delete fileManagerAdapter;
    fileManagerAdapter = nullptr;
    delete poolAdapter;
    poolAdapter = nullptr;
    // Released after the watcher was closed and deleted.
    deviceStatusNotify.reset();
}
