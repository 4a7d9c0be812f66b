#pragma once

#include "IKsToLocalFile.h"
#include "KsMuxPacket.h"
#include "KsWriteback.h"
#include "KsWriterConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace KsFileModule {

class KsFinishWorker;
class KsMuxer;

// The recording's MP4 file: opened by the first packet, closed and reported at stop.
class KsMp4Creater : public IKsToLocalFile
{
public:
    KsMp4Creater();
    ~KsMp4Creater() override;

    int getType() const override { return 1; }
    int init(const KsWriterConfig &config) override;
    int start() override;
    // 0 once the file is open (a single packet the muxer refuses is ignored); the open's error
    // otherwise. Once the file itself failed (full disk, I/O error) every packet answers
    // KsMuxer::WriteFailed and nothing more is written.
    int writePacket(IKsMediaPacket *packet) override;
    // 0, or the error of the trailer or of the file's closing. A fragmented file is made a plain
    // MP4 here; when its writing failed, the whole fragments that reached it are still kept and
    // reported through onStop (after onFailed). A file that cannot be finished keeps its side
    // file for the repair at the next start; a finished one keeps it too (its room freed) for
    // whoever lists the file to remove. With a finish worker, a fragmented file is made plain on
    // the worker's thread after stop returned (0), and onFailed and onStop come from there.
    int stop() override;
    // Not owned; it must outlive every finishing posted to it.
    void setFinishWorker(KsFinishWorker *worker) { m_finishWorker = worker; }
    int uninit() override { return stop(); }
    // The first failure since start (open, write or close), 0 when none: a file with one
    // is not complete.
    int firstError() const { return m_firstError; }
    void setCallback(KsToFileCbk *callback) override { m_callback = callback; }

private:
    void keepError(int code);
    void reportFailure(int errnum);
    struct Held
    {
        bool valid = false;
        KsMuxPacket frame;
        std::vector<uint8_t> data;
    };

    int openMuxer();
    int submit(const KsMuxPacket &frame);
    int holdAndWrite(const KsMuxPacket &frame);
    void writeHeld();
    void afterFragmentedVideo(const KsMuxPacket &frame);
    int stopFragmented(int closed, int errnum, double seconds);
    // A fragmented file's end, taken from the writer at stop: what its finishing needs.
    struct FragmentedEnd
    {
        std::string path;
        int closed = 0;
        int errnum = 0;
        double seconds = 0;
        bool failed = false;
        bool failureReported = false;
        KsToFileCbk *callback = nullptr;
    };
    static int finishFragmented(const FragmentedEnd &end);

    KsToFileCbk *m_callback = nullptr;
    KsFinishWorker *m_finishWorker = nullptr;
    std::unique_ptr<KsMuxer> m_muxer;
    KsWriterConfig m_config;
    double m_startUs = 0;
    double m_lastUs = 0;
    bool m_first = false;
    int64_t m_lastDts[2] = { 0, 0 };
    bool m_seen[2] = { false, false };
    int m_firstError = 0;
    bool m_fileFailed = false; // the open file took no more bytes: nothing more is written
    bool m_failureReported = false; // once per recording
    KsWriteback m_writeback;
    Held m_held[2];
    double m_firstVideoUs = -1;
    bool m_soundlessFlushed = false;
};

} // namespace KsFileModule
