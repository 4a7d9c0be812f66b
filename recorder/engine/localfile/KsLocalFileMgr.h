#pragma once

#include "IKsModuleLocalFile.h"
#include "KsDiskReserve.h"
#include "KsFinishWorker.h"
#include "KsToFileCbk.h"
#include "KsWriterParams.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>

class QObject;

struct KsLocalFileParams;

namespace KsFileModule {
class IKsToLocalFile;
}

// The recorder's local-file module: one MP4 writer per recording and the image writer
// beside it. start, writePacket and stop are serialised: packets arrive on the pool's
// output thread, start and stop come from the commander's thread.
//
// The editor's export uses the same module as Mp4Only: no image writer (photo packets are
// dropped) and no file manager, and every failure of the MP4 file is reported, since an export
// must not pass a damaged file as finished; a registered callback hears the failure's errno.
//
// FinishInBackground (the recorder's): the recording's file is finished on a worker thread, so
// that stop returns at once (1); its reports reach the host later on the thread that made the
// module, the last one OnFinished. stop may come from another thread than the one that made the
// module (the commander drains and stops on a worker). Destruction waits for every file still
// being finished.
class KsLocalFileMgr : public IKsModuleLocalFile, public KsFileModule::KsToFileCbk
{
public:
    enum Mode { Recording, Mp4Only };
    enum Finishing { FinishInPlace, FinishInBackground };

    explicit KsLocalFileMgr(Mode mode = Recording, Finishing finishing = FinishInPlace);
    ~KsLocalFileMgr() override;
    KsLocalFileMgr(const KsLocalFileMgr &) = delete;
    KsLocalFileMgr &operator=(const KsLocalFileMgr &) = delete;

    int init() override { return 0; }
    int setFileManager(IKsModuleFileManager *fileManager) override;
    void registerCallback(KsToLocalFileCbk *callback) override;
    int start(const KsLocalFileParams *params) override;
    // 3 also once the file failed (full disk, I/O error): the host was told through
    // OnWriteFailed and nothing more reaches the file.
    int writePacket(IKsMediaPacket *packet) override;
    // 3 when the file could not be finished (trailer, or an earlier write refused). A recording
    // is written as fragments: what reached its file whole is still finished and reported as
    // saved; a file that cannot be finished keeps its in-progress marker for the next start, and
    // a finished one keeps it until the file manager has listed it.
    // 1 when it is finished in the background (its failure then comes as OnWriteFailed).
    int stop() override;
    int uninit() override { return stop(); }

    void onStart(int kind) override;
    void onStop(int kind, const char *path, double seconds) override;
    void onFailed(int kind, const char *path, int errnum) override;

    // Tests put a free-space source of their own in place of the file system's.
    void setFreeSpaceProbe(KsDiskReserve::FreeBytesProbe probe);

    // The writers' parameters for a start argument: zero fields take their defaults.
    static KsFileModule::KsWriterParams writerParams(const KsLocalFileParams &params);

    // Tests run their own work on the finishing thread (to hold a finish back).
    KsFileModule::KsFinishWorker &finishWorker() { return m_finisher; }

private:
    // A report of the finishing thread, delivered on the module's own thread.
    struct Report
    {
        enum Kind { Stopped, Failed, Finished } kind = Stopped;
        std::string path;
        double seconds = 0;
        int errnum = 0;
        // A file finished during a stop from another thread: listed where that stop said.
        bool ownList = false;
        IKsModuleFileManager *listIn = nullptr;
    };
    void queueReport(Report report);
    // A finished file to its list, or its marker removed when no list takes it.
    void handOver(IKsModuleFileManager *list, int kind, const char *path, double seconds);
    void deliverReports();
    int stopLocked();
    int startMp4Only(const KsLocalFileParams &params);
    int writeMp4Only(IKsMediaPacket *packet);
    int mp4Error() const;

    const Mode m_mode;
    const Finishing m_finishing;
    std::mutex m_lock;
    std::unique_ptr<KsFileModule::IKsToLocalFile> m_avWriter;
    std::unique_ptr<KsFileModule::IKsToLocalFile> m_imageWriter;
    IKsModuleFileManager *m_fileManager = nullptr;
    KsToLocalFileCbk *m_callback = nullptr;
    KsDiskReserve m_reserve;
    KsFileModule::KsFinishWorker m_finisher;
    std::mutex m_reportLock;
    std::deque<Report> m_reports;
    // Where each stop being finished lists its file (none for a discarded one), oldest first;
    // under m_reportLock: stops push, the module's own thread takes.
    std::deque<IKsModuleFileManager *> m_listIn;
    // Lives on the module's thread: the reports are delivered there.
    std::unique_ptr<QObject> m_home;
    // Set under m_lock while a stop from another thread than the module's closes the file.
    bool m_reportLater = false;
};
