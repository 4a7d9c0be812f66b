#include "CommanderFakes.h"

#include "FakeClound.h"
#include "KsAudioDeviceRecord.h"
#include "KsCameraEntry.h"
#include "KsToLocalFileCbk.h"

#include <QVector>

void CallLog::add(const QString &entry)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.append(entry);
}

QStringList CallLog::entries() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Returns a copy taken under the lock, so a caller can walk it while fakes on other threads
    // keep adding.
    return m_entries;
}

int CallLog::indexOf(const QString &name) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_entries.indexOf(name);
}

// Matches expected as a subsequence: each name is searched only after the previous match, and
// other entries may lie between. With entries [a,b,a,c], expected [b,a,c] matches at 1, 2 and 3
// and yields empty. Expected [c,a] finds c at 3, then no a from 4 on, and returns "a". A name
// repeated in expected needs as many occurrences.
QString CallLog::firstOutOfOrder(const QStringList &expected) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    int last = -1;
    for (const QString &entry : expected) {
        const int at = m_entries.indexOf(entry, last + 1);
        if (at < 0)
            return entry;
        last = at;
    }
    // Also reached when expected is empty.
    return QString();
}

void CallLog::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.clear();
}

namespace {

class FakeVideo : public IKsModuleCamera
{
public:
    explicit FakeVideo(FakeEngine &e)
        : m_e(e)
    { }
    // log always returns 0, so every call answered through it reports success.
    int init(IKsMediaTime *) override { return log("init"); }
    int startRecord(int type) override
    {
        // The record type is part of the entry, e.g. "video.startRecord2" for type 2.
        log(QStringLiteral("startRecord%1").arg(type));
        return m_e.script.videoStartRecord;
    }
    int pauseRecord() override { return log("pauseRecord"); }
    int stopRecord() override { return log("stopRecord"); }
    // Logs before the delete because log reads m_e through this object. Nothing may touch the
    // module after this returns.
    int destory() override
    {
        log("destory");
        delete this;
        return 0;
    }
    int config(int, int) override { return log("config"); }
    int setPoolModule(IKsModulePoolMgr *pool) override
    {
        m_pool = pool;
        return log("setPoolModule");
    }
    IKsModulePoolMgr *getPoolModule() override { return m_pool; }
    int registerCallback(ICallBack *) override { return log("registerCallback"); }
    int setPreviewBackground(quintptr, const QColor &) override { return 0; }
    int setCamera(const KsCameraEntry *) override { return log("setCamera"); }
    int setDefaultCamera(const wchar_t *) override { return 0; }
    bool hasCamera(const KsCameraEntry *) override { return true; }
    bool isCameraPresent(const wchar_t *) override { return true; }
    int prepareStart() override { return 0; }
    // size must point to writable storage; it is written without a check.
    int getCameraSize(QSize *size) override
    {
        log("getCameraSize");
        *size = m_e.script.cameraSize;
        return 0;
    }
    int clipImage() override { return log("clipImage"); }
    int getCameraNameList(QStringList *) override { return 0; }
    int getCameraFullNameList(QVector<KsCameraEntry> *) override { return 0; }
    int refreshPreview() override { return 0; }
    int startPreview(IKsMediaTime *) override
    {
        log("startPreview");
        return m_e.script.videoStartPreview;
    }
    int stopPreview() override
    {
        log("stopPreview");
        return m_e.script.videoStopPreview;
    }
    int setQualityType(int, bool) override { return log("setQualityType"); }
    // Keeps the rectangle rounded down to even sizes when evenRect is set, e.g. 1921x1081 becomes
    // 1920x1080 through & ~1. lastCaptureRect receives the rectangle as given, so a test can
    // compare the two.
    int setCaptureRect(const QRect *rect) override
    {
        log("setCaptureRect");
        m_rect = *rect;
        if (m_e.script.evenRect)
            m_rect.setSize(QSize(m_rect.width() & ~1, m_rect.height() & ~1));
        m_e.lastCaptureRect = *rect;
        return 0;
    }
    // Answers with the possibly rounded rectangle, or an empty QRect before any setCaptureRect.
    int getCaptureRect(QRect *rect) override
    {
        log("getCaptureRect");
        *rect = m_rect;
        return 0;
    }
    int setFrameRate(const float *) override { return 0; }
    int setShowCursor(bool) override { return log("setShowCursor"); }
    int setClickHighlight(const KsClickHighlight *) override { return log("setClickHighlight"); }
    int setCursorHighlight(const KsCursorHighlight *) override { return log("setCursorHighlight"); }
    int getCameraFrameInfo(void **, int *, int *) override { return -1; }
    int setMaxDuration(int) override { return log("setMaxDuration"); }
    int repaint() override { return log("repaint"); }
    // The hook runs before the entry is logged, so "video.drain" appears only once the hook
    // returns. m_pool is nullptr when setPoolModule was never called.
    int drain() override
    {
        if (m_e.onVideoDrain)
            m_e.onVideoDrain(m_pool);
        return log("drain");
    }

private:
    int log(const QString &op)
    {
        m_e.log.add("video." + op);
        return 0;
    }
    FakeEngine &m_e;
    QRect m_rect;
    IKsModulePoolMgr *m_pool = nullptr;
};

class FakeAudio : public IKsModuleAudio
{
public:
    // Mode 1 is logged as "previewAudio" and always succeeds in init and start. Any other mode is
    // "captureAudio" and answers from the script.
    FakeAudio(FakeEngine &e, int mode)
        : m_e(e)
        , m_name(mode == 1 ? QStringLiteral("preview") : QStringLiteral("capture"))
        , m_mode(mode)
    {
        // Paired with the destructor, so a nonzero count after tear-down shows a module that was
        // never deleted.
        ++m_e.audioModulesAlive;
    }
    ~FakeAudio() override
    {
        log("delete");
        --m_e.audioModulesAlive;
    }
    int initWithDevices(const std::vector<KsAudioDeviceChoice> &, const KsAudioParams *) override { return -1; }
    int init(const std::vector<std::string> &, const KsAudioParams *) override
    {
        log("init");
        return m_mode == 1 ? 0 : m_e.script.captureAudioInit;
    }
    int initDevice(const std::string &, const KsAudioParams *) override { return -1; }
    int initDefault(int, const KsAudioParams *) override
    {
        log("initDefault");
        return 0;
    }
    int setPoolModule(IKsModulePoolMgr *) override { return log("setPoolModule"); }
    int registerCallback(IKsModuleAudioCbk *) override { return log("registerCallback"); }
    int start(IKsMediaTime *) override
    {
        log("start");
        return m_mode == 1 ? 0 : m_e.script.captureAudioStart;
    }
    int pause() override { return log("pause"); }
    int resume() override { return log("resume"); }
    int stop() override { return log("stop"); }
    int release() override { return log("release"); }
    int drain() override { return log("drain"); }

private:
    int log(const QString &op)
    {
        m_e.log.add(m_name + "Audio." + op);
        return 0;
    }
    FakeEngine &m_e;
    QString m_name;
    int m_mode;
};

class FakeWatcher : public IKsAudioDeviceMgr
{
public:
    explicit FakeWatcher(CallLog &log)
        : m_log(log)
    { }
    // Logging the deletion lets a test check that the commander released the watcher and in which
    // order.
    ~FakeWatcher() override { m_log.add("watcher.delete"); }
    void registerCallback(IKsAudioDeviceStatusNotify *) override { m_log.add("watcher.registerCallback"); }
    int open() override
    {
        m_log.add("watcher.open");
        return 0;
    }
    int close() override
    {
        m_log.add("watcher.close");
        return 0;
    }

private:
    CallLog &m_log;
};

class FakePool : public IKsModulePoolMgr
{
public:
    explicit FakePool(CallLog &log)
        : m_log(log)
    { }
    int init() override { return log("init"); }
    int start() override { return log("start"); }
    int stop() override { return log("stop"); }
    // Logs first and then deletes itself, so the caller must drop its pointer after this call.
    int uninit() override
    {
        log("uninit");
        delete this;
        return -1;
    }
    int registerCallback(ICallBack *, void *) override { return log("registerCallback"); }
    int setPhotoModule(IKsModulePhoto *) override { return log("setPhotoModule"); }
    int setLocalFileModule(IKsModuleLocalFile *) override { return log("setLocalFileModule"); }
    // No packets are handed out and every push is refused, so no media flows through this pool.
    IKsMediaPacket *getFreeAudioPacket(int) override { return nullptr; }
    IKsMediaPacket *getFreeVideoPacket(int) override { return nullptr; }
    IKsMediaPacket *getFreePhotoPacket(int) override { return nullptr; }
    int pushAudioPacket(IKsMediaPacket *) override { return -1; }
    int pushVideoPacket(IKsMediaPacket *) override { return -1; }
    int pushPhotoPacket(IKsMediaPacket *) override { return -1; }
    int setMaxDuration(int) override { return log("setMaxDuration"); }
    int drain() override { return log("drain"); }

private:
    int log(const QString &op)
    {
        m_log.add("pool." + op);
        return 0;
    }
    CallLog &m_log;
};

class FakeLocalFile : public IKsModuleLocalFile
{
public:
    explicit FakeLocalFile(FakeEngine &e)
        : m_e(e)
    { }
    ~FakeLocalFile() override { m_e.log.add("localFile.delete"); }
    int init() override { return log("init"); }
    // Kept in the engine rather than in the module, so the test can still read it after the module
    // is deleted.
    int setFileManager(IKsModuleFileManager *fileManager) override
    {
        m_e.localFileManager = fileManager;
        return 0;
    }
    void registerCallback(KsToLocalFileCbk *callback) override { m_callback = callback; }
    // params must be non-null; they are copied so a test can inspect them after the module is
    // gone.
    int start(const KsLocalFileParams *params) override
    {
        m_e.lastParams = *params;
        m_running = true;
        return log("start");
    }
    int writePacket(IKsMediaPacket *) override { return 2; }
    // Every call is logged, but only the first stop after a start reports the file. A second stop,
    // or a stop without a start, returns 2.
    int stop() override
    {
        log("stop");
        if (!m_running)
            return 2;
        m_running = false;
        // The QByteArray holds the UTF-8 bytes for the whole block, so constData stays valid
        // through both calls. The callback hears of the file before the file manager does, both
        // with the fixed value 5.0.
        const QByteArray path = m_e.script.reportOnStop.toUtf8();
        if (!path.isEmpty()) {
            if (m_callback)
                m_callback->OnStoped(path.constData(), 5.0);
            if (m_e.localFileManager)
                m_e.localFileManager->fileSaved(path.constData(), 5.0);
        }
        return 0;
    }
    int uninit() override { return log("uninit"); }

private:
    int log(const QString &op)
    {
        m_e.log.add("localFile." + op);
        return 0;
    }
    FakeEngine &m_e;
    KsToLocalFileCbk *m_callback = nullptr;
    bool m_running = false;
};

// Unlike the video module, destory here only logs. Deletion is logged from the destructor as
// "photo.delete".
class FakePhoto : public IKsModulePhoto
{
public:
    explicit FakePhoto(CallLog &log)
        : m_log(log)
    { }
    ~FakePhoto() override { m_log.add("photo.delete"); }
    int init() override { return log("init"); }
    int start() override { return log("start"); }
    int stop() override { return log("stop"); }
    int destory() override { return log("destory"); }
    int config(QString, QString) override { return log("config"); }
    // These two calls are not logged, so they never appear in an order check.
    int registerCallback(ICallBack *) override { return 0; }
    int saveMediaPacket(IKsMediaPacket *) override { return 0; }
    void setFileManager(IKsModuleFileManager *) override { log("setFileManager"); }

private:
    int log(const QString &op)
    {
        m_log.add("photo." + op);
        return 0;
    }
    CallLog &m_log;
};

} // namespace

FakeEngine::FakeEngine() = default;

FakeEngine::~FakeEngine() = default;

// Each create lambda builds a new fake on every call. The factories are checked when a module is
// created, not when modules() runs, so a test may set them afterwards. The lambdas capture this,
// and settings, cloud and fileManager are returned unchanged.
KsEngineModules FakeEngine::modules(KsTavoSettingsData *settings, FakeClound *cloud, IKsModuleFileManager *fileManager)
{
    KsEngineModules m;
    m.createVideo = [this]() -> IKsModuleCamera * { return new FakeVideo(*this); };
    m.createAudio = [this](int mode) -> IKsModuleAudio * { return new FakeAudio(*this, mode); };
    m.createDeviceWatcher = [this]() -> IKsAudioDeviceMgr * { return new FakeWatcher(log); };
    // Reports no audio devices and returns 0.
    m.listDevices = [](std::list<KsAudioDeviceRecord> &) { return 0L; };
    m.createPool = [this]() -> IKsModulePoolMgr * { return poolFactory ? poolFactory() : new FakePool(log); };
    m.createLocalFile
        = [this]() -> IKsModuleLocalFile * { return localFileFactory ? localFileFactory() : new FakeLocalFile(*this); };
    m.createPhoto = [this]() -> IKsModulePhoto * { return photoFactory ? photoFactory() : new FakePhoto(log); };
    m.fileManager = [fileManager] { return fileManager; };
    m.cloud = [cloud]() -> IKsClound * { return cloud; };
    m.settings = [settings] { return settings; };
    return m;
}
