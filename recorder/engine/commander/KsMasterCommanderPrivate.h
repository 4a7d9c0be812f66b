#pragma once

#include "KsEngineModules.h"
#include "KsFinishWorker.h"
#include "KsMasterCommander.h"
#include "KsMediaTime.h"

#include <QMap>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class IKsAudioDeviceMgr;
class IKsClound;
class IKsModuleAudio;
class IKsModuleCamera;
class IKsModuleFileManager;
class IKsModuleLocalFile;
class IKsModulePhoto;
class IKsModulePoolMgr;
class KsAudioCallBackImp;
class KsAudioDeviceStatusNotify;
class KsCameraCallBackImp;
class KsCloudCallBackImp;
class KsFileManagerCallBackImp;
class KsLocalFileCallBackImp;
class KsPollManagerCallBackImp;
class KsTavoSettingsData;
struct KsAudioParams;
struct KsLocalFileParams;

// The commander's state and the order in which it drives its modules.
class KsMasterCommander::KsMasterCommanderPrivate
{
public:
    KsMasterCommanderPrivate(KsMasterCommander *owner, const KsEngineModules &modules);
    ~KsMasterCommanderPrivate();
    KsMasterCommanderPrivate(const KsMasterCommanderPrivate &) = delete;
    KsMasterCommanderPrivate &operator=(const KsMasterCommanderPrivate &) = delete;

    void init();
    void tearDown();
    void applyMouseSettings();

    void startToRecord(const QStringList &microphoneIds, const QRect &captureRect, int recordType,
        const QString &folderName, const QString &recordName);
    void stopToRecord(bool discard);
    void discardRecording(const QString &videoPath);

    // A stop drains the encoders' tails into the pool, the pool into the file and closes it on
    // stopWorker; the rest of it runs on this thread once that is done. Meanwhile the calls
    // that would race the drain wait for it, run after it, or are refused.
    void drainAndClose(bool discard, bool drainAudio);
    void finishStop(quint64 stop);
    // Joins the drain and ends the stop here; nothing when no stop runs.
    void waitForStop(const char *caller);
    // Runs call now, or after the stop when one drains.
    void runAfterStop(const char *caller, std::function<void()> call);
    // true (and logged) while a stop drains.
    bool refusedWhileStopping(const char *caller) const;
    void fileFinished();

    void createPath(const QString &folder);
    void fillFileParams(KsLocalFileParams &params) const;
    KsAudioParams audioParams() const;
    void startPreviewAudio(const QStringList *deviceIds);
    void releasePreviewAudio();
    void releaseCaptureAudio();

    struct VideoRelease
    {
        void operator()(IKsModuleCamera *video) const;
    };
    struct PoolRelease
    {
        void operator()(IKsModulePoolMgr *pool) const;
    };
    struct PhotoRelease
    {
        void operator()(IKsModulePhoto *photo) const;
    };
    struct LocalFileRelease
    {
        void operator()(IKsModuleLocalFile *localFile) const;
    };
    struct AudioRelease
    {
        void operator()(IKsModuleAudio *audio) const;
    };
    struct WatcherRelease
    {
        void operator()(IKsAudioDeviceMgr *watcher) const;
    };

    KsEngineModules modules;
    KsTavoSettingsData *settings = nullptr;

    QSize cameraSize;
    KsMasterCommander *owner = nullptr;
    IKsClound *cloud = nullptr;
    std::unique_ptr<IKsModulePhoto, PhotoRelease> photo;
    std::unique_ptr<IKsModuleLocalFile, LocalFileRelease> localFile;
    IKsModuleFileManager *fileManager = nullptr;
    std::unique_ptr<IKsModulePoolMgr, PoolRelease> pool;
    std::unique_ptr<IKsModuleCamera, VideoRelease> video;
    std::unique_ptr<IKsModuleAudio, AudioRelease> previewAudio;
    std::unique_ptr<IKsModuleAudio, AudioRelease> captureAudio;
    std::unique_ptr<IKsAudioDeviceMgr, WatcherRelease> deviceWatcher;

    KsAudioCallBackImp *previewAudioAdapter = nullptr;
    KsAudioCallBackImp *captureAudioAdapter = nullptr;
    KsCameraCallBackImp *cameraAdapter = nullptr;
    KsCloudCallBackImp *cloudAdapter = nullptr;
    KsLocalFileCallBackImp *localFileAdapter = nullptr;
    KsFileManagerCallBackImp *fileManagerAdapter = nullptr;
    KsPollManagerCallBackImp *poolAdapter = nullptr;
    std::unique_ptr<KsAudioDeviceStatusNotify> deviceStatusNotify;

    int32_t previewAudioResult = -1;
    int32_t captureInitResult = -1;
    int32_t captureStartResult = -1;
    KsMediaTime clock;
    QString defaultMicrophone;
    QString recordName;
    QString recordFolder;
    // Names of the endpoints at the start of the recording: a lost one is no longer listed.
    QMap<QString, QString> soundDeviceNames;
    QMap<QString, bool> discardMap;
    bool cameraPreviewing = false;
    bool recording = false;
    // From startToRecord to stopToRecord, whether or not the video module started: the
    // writer, the pool and the audio capture run and must be stopped.
    bool sessionActive = false;
    bool paused = false;
    bool tornDown = false;

    KsFileModule::KsFinishWorker stopWorker { "KsRecStop" };
    // From stopToRecord until the stop's end on this thread.
    bool stopping = false;
    // Which stop a queued end belongs to: a stop that a wait ended already is not ended again.
    quint64 stopCount = 0;
    // The last stop whose drain is done (set by the worker).
    std::atomic<quint64> drainedStop { 0 };
    // Written by the drain, read after it was joined: the file is finished in the background.
    bool fileFinishing = false;
    // Finished files told while a stop was still ending: told after its end.
    int finishedWhileStopping = 0;
    std::vector<std::function<void()>> afterStop;
};
