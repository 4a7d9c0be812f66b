/*
 * Test fakes for the recorder engine. RecordingLocalFileCbk records each callback of the
 * local-file module under one mutex, so callbacks from other threads can be recorded while a test
 * reads, as long as the test also takes the lock. RecordingFileManager keeps fileSaved reports
 * together with the thread each one arrived on. It answers every other call with nothing.
 */
#pragma once

#include "IKsModuleFileManager.h"
#include "KsToLocalFileCbk.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One stopped or saved file: its path and its length in seconds.
struct FileReport
{
    std::string path;
    double seconds;
};

// Collects what the local-file module reports to its host.
class RecordingLocalFileCbk : public KsToLocalFileCbk
{
public:
    void OnStart() override
    {
        std::lock_guard<std::mutex> guard(lock);
        ++starts;
    }
    void OnStoped(const char *path, double seconds) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // The path is copied into a std::string, so the caller's buffer need not outlive the call.
        stops.push_back({ path, seconds });
    }
    void OnWriteFailed(int errnum) override
    {
        std::lock_guard<std::mutex> guard(lock);
        failures.push_back(errnum);
    }
    void OnDiskSpaceLow() override
    {
        std::lock_guard<std::mutex> guard(lock);
        ++diskLow;
    }
    void OnFinished() override
    {
        std::lock_guard<std::mutex> guard(lock);
        // Stores the stop count at this moment, so a test can check that OnFinished came after the
        // expected stops.
        finishedAfterStops.push_back(int(stops.size()));
    }
    // Tests must take this lock when reading the fields below, because callbacks may still be
    // arriving.
    std::mutex lock;
    int starts = 0;
    std::vector<FileReport> stops;
    // One entry per OnFinished: how many stops had been told by then.
    std::vector<int> finishedAfterStops;
    std::vector<int> failures;
    int diskLow = 0;
};

// Collects fileSaved reports; the rest does nothing.
class RecordingFileManager : public IKsModuleFileManager
{
public:
    void registerCallback(ICallBack *) override { }
    void init() override { }
    void start() override { }
    void stop() override { }
    void destory() override { }
    QObject *getObject() override { return nullptr; }
    void fileSaved(const char *path, double duration) override
    {
        // saved and savedOn grow together, so index i of both belongs to the same report.
        saved.push_back({ path, duration });
        savedOn.push_back(std::this_thread::get_id());
    }
    QList<KsFileData> getFileDataList() override { return {}; }
    bool delFiles(const QMap<QString, QString> *) override { return false; }
    QString renameFile(QString, QString) override { return {}; }
    void getLastSavedFile(QString *, QString *) override { }
    std::vector<FileReport> saved;
    std::vector<std::thread::id> savedOn;
};
