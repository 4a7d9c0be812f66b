/*
 * Runs synthetic H.264 and audio units through the packet pool into KsLocalFileMgr and probes the
 * MP4 that comes out. record() is the shared driver. It initialises the module, gives it the
 * callback and file manager, starts it with fixed parameters, starts the pool, pushes every unit,
 * then drains the pool, stops the module and stops the pool. The tests check the stream count,
 * packet counts, durations, the SPS kept in the file, and the start, stop and save reports that
 * the fakes collect.
 */
#include "EngineFakes.h"
#include "IKsMediaPacket.h"
#include "IKsModulePoolMgr.h"
#include "KsLocalFileMgr.h"
#include "KsLocalFileParams.h"
#include "SyntheticMedia.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

namespace {

// The module keeps the addresses of cbk and files, so a Recording must outlive the record() call
// that uses it.
struct Recording
{
    std::string path;
    RecordingLocalFileCbk cbk;
    RecordingFileManager files;
};

// The recorder's road: producers take free packets, fill them and push them; the pool's
// output thread writes them into the MP4 file; the stop drains the pool first.
void record(Recording &rec, const std::vector<SyntheticMedia::Unit> &units, int width, int height)
{
    KsLocalFileMgr module;
    module.init();
    module.registerCallback(&rec.cbk);
    module.setFileManager(&rec.files);

    // The settings' fixed parameters, with the capture size.
    KsLocalFileParams params;
    params.path = rec.path;
    params.segmentSeconds = 5;
    params.videoCodecId = 27;
    // The bit rate is given in bits per second: 4000 kbps times 1000.
    params.videoBitRate = 4000 * 1000;
    // The tests measure length by the units' own rate (250 frames at 25/1 make 10 s), not by this
    // 15/1.
    params.frameRateNum = 15;
    params.frameRateDen = 1;
    params.width = width;
    params.height = height;
    params.gopSize = 6;
    params.pixelFormat = 0;
    params.audioCodecId = 86018;
    params.audioBitRate = 64000;
    params.sampleRate = 44100;
    params.channels = 2;
    ASSERT_EQ(module.start(&params), 0);

    IKsModulePoolMgr *pool = createKsModulePoolMgr();
    pool->init();
    pool->setLocalFileModule(&module);
    pool->setMaxDuration(300 * 60);
    ASSERT_EQ(pool->start(), 0);
    for (const auto &u : units) {
        // Video units take video packets and the rest take audio packets, so both kinds are needed
        // in the pool.
        IKsMediaPacket *p = u.video ? pool->getFreeVideoPacket(-1) : pool->getFreeAudioPacket(-1);
        ASSERT_NE(p, nullptr);
        SyntheticMedia::fillPacket(p, u);
        ASSERT_EQ(u.video ? pool->pushVideoPacket(p) : pool->pushAudioPacket(p), 0);
    }
    EXPECT_EQ(pool->drain(), 0);
    // The module stops after the drain and before the pool stops.
    EXPECT_EQ(module.stop(), 0);
    EXPECT_EQ(pool->stop(), 0);
    pool->uninit();
}

} // namespace

TEST(RecordingToMp4, tenSecondsOf720pAndToneThroughThePool)
{
    QTemporaryDir dir;
    Recording rec;
    rec.path = dir.filePath("rec.mp4").toStdString();
    // 250 frames at 25/1 make 10 seconds, which the duration checks below expect.
    const auto video = SyntheticMedia::encodeVideo(1280, 720, 25, 1, 250, 12);
    const auto audio = SyntheticMedia::encodeAudio(10.0);
    ASSERT_EQ(video.size(), 250u);
    record(rec, SyntheticMedia::interleave(video, audio), 1280, 720);

    const auto file = MediaProbe::probe(rec.path);
    ASSERT_TRUE(file.opened);
    ASSERT_EQ(file.streams.size(), 2u);
    const auto *h264 = file.find("h264");
    const auto *aac = file.find("aac");
    ASSERT_NE(h264, nullptr);
    ASSERT_NE(aac, nullptr);
    EXPECT_EQ(h264->packets, 250);
    EXPECT_NEAR(h264->seconds, 10.0, 0.02);
    EXPECT_NEAR(aac->seconds, 10.0, 0.05);
    EXPECT_NEAR(file.seconds, 10.0, 0.05);
    // The SPS stored in the MP4's avcC extradata must match the one in the first Annex B unit.
    EXPECT_EQ(SyntheticMedia::avccSps(h264->extradata.data(), int(h264->extradata.size())),
        SyntheticMedia::annexBSps(video.front().data));

    // A second, separate duration reading of the same file, allowed 60 ms either way.
    const int64_t mediaInfoMs = MediaProbe::mediaInfoDurationMs(rec.path);
    EXPECT_NEAR(double(mediaInfoMs), 10000.0, 60.0);

    EXPECT_EQ(rec.cbk.starts, 1);
    ASSERT_EQ(rec.cbk.stops.size(), 1u);
    EXPECT_EQ(rec.cbk.stops[0].path, rec.path);
    EXPECT_NEAR(rec.cbk.stops[0].seconds, 10.0, 0.05);
    ASSERT_EQ(rec.files.saved.size(), 1u);
    // The file manager is told the same length that the stop callback reports.
    EXPECT_NEAR(rec.files.saved[0].seconds, rec.cbk.stops[0].seconds, 1e-9);
}

// With the rate truncated to a 1/29 time base the video would run 3.3 % longer than the audio.
TEST(RecordingToMp4, fractionalFrameRateKeepsVideoInStepWithAudio)
{
    QTemporaryDir dir;
    Recording rec;
    rec.path = dir.filePath("ntsc.mp4").toStdString();
    const auto video = SyntheticMedia::encodeVideo(320, 240, 30000, 1001, 300, 12);
    // 300 frames at 30000/1001 last 300 × 1001 / 30000 = 10.01 s, and the audio is made exactly
    // that long.
    const double videoSeconds = 300 * 1001 / 30000.0;
    const auto audio = SyntheticMedia::encodeAudio(videoSeconds);
    record(rec, SyntheticMedia::interleave(video, audio), 320, 240);

    const auto file = MediaProbe::probe(rec.path);
    ASSERT_TRUE(file.opened);
    const auto *h264 = file.find("h264");
    const auto *aac = file.find("aac");
    ASSERT_NE(h264, nullptr);
    ASSERT_NE(aac, nullptr);
    EXPECT_EQ(h264->packets, 300);
    EXPECT_NEAR(h264->seconds, videoSeconds, 0.01);
    EXPECT_NEAR(h264->seconds, aac->seconds, 0.05);
}
