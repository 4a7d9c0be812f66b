// Feeds 10,000 mixed audio and video packets through the packet pool and its output thread
// into the recorder's MP4 writer, timing each writePacket call on the output thread.

#include "IKsMediaPacket.h"
#include "IKsModulePoolMgr.h"
#include "KsLocalFileMgr.h"
#include "KsLocalFileParams.h"
#include "SyntheticMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Forwards to the real module and times each call.
class TimedLocalFile : public IKsModuleLocalFile
{
public:
    // Holds the inner module without owning it and forwards every call unchanged; only writePacket
    // adds work around the forwarded call.
    explicit TimedLocalFile(IKsModuleLocalFile *inner)
        : m_inner(inner)
    { }
    int init() override { return m_inner->init(); }
    int setFileManager(IKsModuleFileManager *m) override { return m_inner->setFileManager(m); }
    void registerCallback(KsToLocalFileCbk *c) override { m_inner->registerCallback(c); }
    int start(const KsLocalFileParams *p) override { return m_inner->start(p); }
    // Times only the inner call on the thread that calls it, appends the microseconds to micros
    // and counts a failure for any nonzero return code; main reads both fields only after drain,
    // stop and uninit have returned.
    int writePacket(IKsMediaPacket *packet) override
    {
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = m_inner->writePacket(packet);
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        failures += rc != 0;
        return rc;
    }
    int stop() override { return m_inner->stop(); }
    int uninit() override { return m_inner->uninit(); }

    // One entry per writePacket call in call order, so front() is the first call until main sorts
    // the vector.
    std::vector<double> micros;
    int failures = 0;

private:
    IKsModuleLocalFile *m_inner;
};

// Repeats a short encoded clip with stamps that keep growing.
std::vector<SyntheticMedia::Unit> makeStream(int total)
{
    // The encoded clip is built once and replayed, so the cost of encoding is paid before any
    // timing starts.
    const auto video = SyntheticMedia::encodeVideo(1280, 720, 25, 1, 48, 12);
    const auto audio = SyntheticMedia::encodeAudio(1.92);
    const auto clip = SyntheticMedia::interleave(video, audio);
    std::vector<SyntheticMedia::Unit> out;
    out.reserve(size_t(total));
    // Runs whole rounds of the clip and breaks mid-round once total units are collected, so
    // exactly total units come out.
    for (int round = 0; int(out.size()) < total; ++round) {
        // Each unit is copied, so the clip keeps its original stamps and each round adds its shift
        // to them rather than to the previous round's values.
        for (auto u : clip) {
            if (int(out.size()) >= total)
                break;
            // 48 frames at 25 fps and the matching samples: 1.92 s per round.
            const int64_t shift = u.video ? int64_t(48) * round : int64_t(84672) * round;
            // Worked case: a video unit with pts 5 in round 2 gets 5 + 96 = 101, and an audio unit
            // in the same round gets 169344 added.
            u.pts += shift;
            u.dts += shift;
            out.push_back(std::move(u));
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int total = 10000;
    std::printf("encoding test material...\n");
    const auto units = makeStream(total);

    // The directory and the written MP4 are removed when dir goes out of scope at the end of main.
    QTemporaryDir dir(QDir::tempPath() + "/enginecore-bench-XXXXXX");
    KsLocalFileMgr module;
    TimedLocalFile timed(&module);
    KsLocalFileParams params;
    params.path = dir.filePath("bench.mp4").toStdString();
    params.width = 1280;
    params.height = 720;
    params.pixelFormat = 0;
    // Started through the wrapper before the pool gets it, so the module is ready when the first
    // packet arrives.
    if (timed.start(&params) != 0) {
        std::fprintf(stderr, "cannot start the local-file module\n");
        return 1;
    }

    IKsModulePoolMgr *pool = createKsModulePoolMgr();
    pool->init();
    // The pool is handed the wrapper, not the module, so every write from the output thread passes
    // through the timing.
    pool->setLocalFileModule(&timed);
    pool->start();
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto &u : units) {
        // Takes a free packet of the unit's kind, fills it and pushes it to the matching queue,
        // keeping makeStream's interleaved order.
        IKsMediaPacket *p = u.video ? pool->getFreeVideoPacket(-1) : pool->getFreeAudioPacket(-1);
        SyntheticMedia::fillPacket(p, u);
        if (u.video)
            pool->pushVideoPacket(p);
        else
            pool->pushAudioPacket(p);
    }
    // Waiting for the queues to empty before reading t1 makes the wall time cover the whole write,
    // not just the pushes.
    pool->drain();
    const auto t1 = std::chrono::steady_clock::now();
    // The module is stopped through the wrapper first; the pool is then stopped and uninitialised.
    timed.stop();
    pool->stop();
    pool->uninit();

    std::vector<double> &us = timed.micros;
    if (us.empty()) {
        std::fprintf(stderr, "nothing was written\n");
        return 1;
    }
    // The first call opens the file (and the stream-parameter encoders).
    const double first = us.front();
    double sum = 0;
    for (double v : us)
        sum += v;
    // Sorting happens after front() and the sum are taken; with 10000 entries the median is index
    // 5000, the 99th percentile index 9900 and back() the worst.
    std::sort(us.begin(), us.end());
    const double wall = std::chrono::duration<double>(t1 - t0).count();
    std::printf("packets written:        %zu (%d failed)\n", us.size(), timed.failures);
    std::printf("writePacket mean:       %.1f us\n", sum / double(us.size()));
    std::printf("writePacket median:     %.1f us\n", us[us.size() / 2]);
    std::printf("writePacket 99th pct:   %.1f us\n", us[us.size() * 99 / 100]);
    std::printf("writePacket worst:      %.1f us (one frame at 25 fps: 40000 us)\n", us.back());
    std::printf("first writePacket:      %.1f us (opens the file)\n", first);
    // Rate is packets over wall seconds, e.g. 10000 packets in 2 s gives 5000 packets/s.
    std::printf("push to drained:        %.3f s, %.0f packets/s\n", wall, double(us.size()) / wall);
    return 0;
}
