#pragma once

#include "IKsAudioDeviceMgr.h"
#include "IKsModuleAudio.h"
#include "IKsModuleCamera.h"
#include "IKsModuleFileManager.h"
#include "IKsModuleLocalFile.h"
#include "IKsModulePhoto.h"
#include "IKsModulePoolMgr.h"
#include "KsEngineModules.h"
#include "KsLocalFileParams.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class KsTavoSettingsData;
class FakeClound;

// Every fake writes "<module>.<operation>" here, in call order, from any thread.
class CallLog
{
public:
    void add(const QString &entry);
    QStringList entries() const;
    // Position of the first entry equal to name, -1 when absent.
    int indexOf(const QString &name) const;
    // The first of expected that is missing or out of order; empty when all follow each other.
    QString firstOutOfOrder(const QStringList &expected) const;
    void clear();

private:
    // A standard mutex: the thread checker sees its order, not the Qt library's.
    mutable std::mutex m_lock;
    QStringList m_entries;
};

// What the fakes answer; a test changes the fields before it drives the commander.
struct FakeScript
{
    int videoStartRecord = 0;
    int videoStartPreview = 0;
    int videoStopPreview = 0;
    QSize cameraSize { 640, 480 };
    // The video module keeps capture rectangles to even sizes, as an encoder needs.
    bool evenRect = true;
    int captureAudioInit = 0;
    int captureAudioStart = 0;
    // When set, the local-file module's stop reports this file as the writer does.
    QString reportOnStop;
};

// The fakes, wired into a KsEngineModules. The settings and the file manager are the
// caller's (real ones in a temporary home, or fakes).
class FakeEngine
{
public:
    FakeEngine();
    ~FakeEngine();

    KsEngineModules modules(KsTavoSettingsData *settings, FakeClound *cloud, IKsModuleFileManager *fileManager);

    CallLog log;
    FakeScript script;
    KsLocalFileParams lastParams;
    QRect lastCaptureRect;
    // The fake local file's current file manager (set by setFileManager).
    IKsModuleFileManager *localFileManager = nullptr;
    int audioModulesAlive = 0;
    // Runs in the video module's drain, on the thread that drains, with the pool it feeds:
    // a test holds the drain back there and pushes the encoder's tail.
    std::function<void(IKsModulePoolMgr *)> onVideoDrain;
    // Lets a test replace single modules by real ones.
    std::function<IKsModulePoolMgr *()> poolFactory;
    std::function<IKsModuleLocalFile *()> localFileFactory;
    std::function<IKsModulePhoto *()> photoFactory;
};

// A file manager that only records calls (for tests that need no database).
class LoggingFileManager : public IKsModuleFileManager
{
public:
    explicit LoggingFileManager(CallLog &log)
        : m_log(log)
    { }
    void registerCallback(ICallBack *) override { m_log.add("fileManager.registerCallback"); }
    void init() override { m_log.add("fileManager.init"); }
    void start() override { m_log.add("fileManager.start"); }
    void stop() override { m_log.add("fileManager.stop"); }
    void destory() override { m_log.add("fileManager.destory"); }
    QObject *getObject() override { return nullptr; }
    void fileSaved(const char *path, double) override
    {
        m_log.add("fileManager.fileSaved");
        m_log.add("fileManager.fileSaved " + QString::fromUtf8(path));
    }
    QList<KsFileData> getFileDataList() override { return {}; }
    bool delFiles(const QMap<QString, QString> *) override { return false; }
    QString renameFile(QString, QString) override { return {}; }
    void getLastSavedFile(QString *, QString *) override { }

private:
    CallLog &m_log;
};
