/*
 * Checks where the TS and HLS segment writers cut a recording and what they report for each
 * segment through onStop(kind, path, seconds). setVideo and setAudio build packets from fixed byte
 * units, with pts in a time base of the frame rate or 44100, so a frame number maps directly onto
 * seconds. Each test prepares a writer on a fresh temporary folder, writes packets and stops the
 * writer. It then compares the reports with files named from the configured path plus a
 * three-digit segment index.
 */
#include "IKsMediaPacket.h"
#include "KsHlsCreater.h"
#include "KsToFileCbk.h"
#include "KsTsCreater.h"
#include "KsWriterConfig.h"
#include "Releaser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace KsFileModule;

namespace {

// One segment report as passed to onStop.
struct Segment
{
    int kind;
    std::string path;
    double seconds;
};

// Collects each segment report and ignores starts.
class SegmentCbk : public KsToFileCbk
{
public:
    void onStart(int) override { }
    void onStop(int kind, const char *path, double seconds) override { segments.push_back({ kind, path, seconds }); }
    std::vector<Segment> segments;
};

using PacketPtr = std::unique_ptr<IKsMediaPacket, Releaser>;

// An Annex-B access unit (delimiter + IDR slice bytes): the TS muxer only looks for start codes.
const uint8_t kVideoUnit[] = { 0, 0, 0, 1, 0x09, 0xf0, 0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00, 0x33, 0xff };
const uint8_t kAudioUnit[] = { 0x21, 0x10, 0x04, 0x60, 0x8c, 0x1c };

// Every frame carries the same bytes. The time base is 1/fps, so frame n sits at n / fps seconds,
// and the caller chooses which frames are key frames.
void setVideo(IKsMediaPacket *p, int64_t n, int fps, bool key)
{
    p->setType(IKsMediaPacket::Video);
    p->allocate(sizeof kVideoUnit);
    p->writeData(kVideoUnit, sizeof kVideoUnit);
    KsVideoPacketInfo info;
    info.keyFrame = key;
    info.width = 1280;
    info.height = 720;
    info.frameRateNum = fps;
    info.frameRateDen = 1;
    info.pts = info.dts = n;
    info.timeBaseDen = fps;
    p->setVideoInfo(info);
}

// Frame n starts at sample n * 1024 in a 1/44100 time base.
void setAudio(IKsMediaPacket *p, int64_t n)
{
    p->setType(IKsMediaPacket::Audio);
    p->allocate(sizeof kAudioUnit);
    p->writeData(kAudioUnit, sizeof kAudioUnit);
    KsAudioPacketInfo info;
    info.channels = 2;
    info.sampleRate = info.timeBaseDen = 44100;
    info.pts = info.dts = n * 1024;
    p->setAudioInfo(info);
}

// Configures the path and segment length and starts the writer. A failed ASSERT here returns only
// from prepare, so the calling test goes on.
template <typename Writer> void prepare(Writer &writer, SegmentCbk &cbk, const std::string &path, int segmentSeconds)
{
    KsWriterConfig config;
    config.path = path;
    config.segmentSeconds = segmentSeconds;
    writer.setCallback(&cbk);
    ASSERT_EQ(writer.init(config), 0);
    ASSERT_EQ(writer.start(), 0);
}

} // namespace

// Every frame is a key frame, so the first cut shows the rule's threshold exactly.
TEST(KsTsCreater, cutsAtTheFirstKeyFramePastTheSegmentLength)
{
    struct Case
    {
        int fps;
        int segmentSeconds;
        int firstCutFrame; // first n with n / fps > effective seconds - (15 / fps)
    };
    const std::vector<Case> cases {
        { 15, 5, 61 }, // > 4 s
        { 25, 5, 126 }, // > 5 s
        { 25, 0, 51 }, // 0 behaves as 2
        { 25, 1, 51 }, // 1 behaves as 2
        { 15, 1, 16 }, // 2 - 1 = 1 s
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.segmentSeconds << " s");
        QTemporaryDir dir;
        const std::string path = dir.filePath("rec.ts").toStdString();
        SegmentCbk cbk;
        KsTsCreater writer;
        prepare(writer, cbk, path, c.segmentSeconds);
        // Whatever is configured, the writer's effective segment length is at least 2 s.
        EXPECT_GE(writer.segmentSeconds(), 2);
        PacketPtr p(IKsMediaPacket::create());
        for (int n = 0; n <= c.firstCutFrame + 3; ++n) {
            setVideo(p.get(), n, c.fps, true);
            ASSERT_EQ(writer.writePacket(p.get()), 0) << n;
            // Up to the frame before the expected cut, nothing has been reported.
            if (n == c.firstCutFrame - 1) {
                EXPECT_TRUE(cbk.segments.empty()) << "cut too early";
            }
        }
        writer.stop();
        ASSERT_EQ(cbk.segments.size(), 2u);
        EXPECT_EQ(cbk.segments[0].kind, 2);
        EXPECT_EQ(cbk.segments[0].path, dir.filePath("rec.000.ts").toStdString());
        // The first segment runs from frame 0 to the cut frame, so it lasts firstCutFrame / fps.
        // The last segment, frames firstCutFrame to firstCutFrame + 3, is measured from its first
        // to its last frame, giving 3 / fps.
        EXPECT_NEAR(cbk.segments[0].seconds, double(c.firstCutFrame) / c.fps, 1e-9);
        EXPECT_EQ(cbk.segments[1].path, dir.filePath("rec.001.ts").toStdString());
        EXPECT_NEAR(cbk.segments[1].seconds, 3.0 / c.fps, 1e-9);
        EXPECT_TRUE(QFile::exists(dir.filePath("rec.000.ts")));
        EXPECT_TRUE(QFile::exists(dir.filePath("rec.001.ts")));
    }
}

// With key frames only at 0 and 80, no cut happens at the 2 s mark. The first segment ends at
// frame 80, which is 3.2 s.
TEST(KsTsCreater, nonKeyFramesNeverCut)
{
    QTemporaryDir dir;
    SegmentCbk cbk;
    KsTsCreater writer;
    prepare(writer, cbk, dir.filePath("rec.ts").toStdString(), 2);
    PacketPtr p(IKsMediaPacket::create());
    for (int n = 0; n < 100; ++n) {
        setVideo(p.get(), n, 25, n == 0 || n == 80);
        ASSERT_EQ(writer.writePacket(p.get()), 0);
    }
    writer.stop();
    ASSERT_EQ(cbk.segments.size(), 2u);
    EXPECT_NEAR(cbk.segments[0].seconds, 80.0 / 25, 1e-9);
}

TEST(KsTsCreater, audioAloneCutsAtSegmentLengthPlusOneSecond)
{
    QTemporaryDir dir;
    SegmentCbk cbk;
    KsTsCreater writer;
    prepare(writer, cbk, dir.filePath("rec.ts").toStdString(), 5);
    PacketPtr p(IKsMediaPacket::create());
    // 1024-sample frames: frame 259 is the first at or past 6 s.
    for (int n = 0; n <= 262; ++n) {
        setAudio(p.get(), n);
        ASSERT_EQ(writer.writePacket(p.get()), 0);
        // Frame 258 starts at 258 * 1024 / 44100 = 5.99 s and frame 259 at 6.01 s.
        if (n == 258) {
            EXPECT_TRUE(cbk.segments.empty());
        }
    }
    writer.stop();
    ASSERT_GE(cbk.segments.size(), 1u);
    EXPECT_NEAR(cbk.segments[0].seconds, 259 * 1024 / 44100.0, 1e-9);
    EXPECT_EQ(cbk.segments[0].path, dir.filePath("rec.000.ts").toStdString());
}

// A configured length of 1 s is raised to 2 s. The 125 frames at 25 fps span 4.96 s, giving two
// segments of about 2 s and a shorter last one. Each is reported once, and a playlist is written
// at playlistPath().
TEST(KsHlsCreater, reportsEachListedSegmentOnceWithShortLengthsRaisedToTwo)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("rec.ts").toStdString();
    SegmentCbk cbk;
    KsHlsCreater writer;
    prepare(writer, cbk, path, 1);
    EXPECT_EQ(writer.segmentSeconds(), 2);
    PacketPtr p(IKsMediaPacket::create());
    for (int n = 0; n < 125; ++n) {
        setVideo(p.get(), n, 25, true);
        ASSERT_EQ(writer.writePacket(p.get()), 0) << n;
    }
    writer.stop();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(writer.playlistPath())));
    ASSERT_EQ(cbk.segments.size(), 3u);
    const char *names[] = { "rec.000.ts", "rec.001.ts", "rec.002.ts" };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cbk.segments[i].kind, 2);
        EXPECT_EQ(cbk.segments[i].path, dir.filePath(names[i]).toStdString());
        EXPECT_TRUE(QFile::exists(dir.filePath(names[i])));
    }
    EXPECT_NEAR(cbk.segments[0].seconds, 2.0, 0.05);
    EXPECT_NEAR(cbk.segments[1].seconds, 2.0, 0.05);
}
