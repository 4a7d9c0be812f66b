/*
 * Tests the MP4 writer end to end with synthetic H.264 and AAC packets. Each test runs
 * setCallback, init, start, writePacket for every unit, then stop. RecordingCbk keeps every start
 * and stop report. The files are then probed or decoded to check their content. The cases cover
 * the sample description's SPS, the reported span, unopenable paths, empty recordings, and
 * fragmented output when the second frame is late.
 */
#include "KsMp4Creater.h"
#include "IKsMediaPacket.h"
#include "KsToFileCbk.h"
#include "KsWriterConfig.h"
#include "Releaser.h"
#include "SyntheticMedia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

using namespace KsFileModule;

namespace {

// One onStop report: the kind, the file path and the recorded span in seconds.
struct Report
{
    int kind;
    std::string path;
    double seconds;
};

class RecordingCbk : public KsToFileCbk
{
public:
    void onStart(int kind) override { starts.push_back(kind); }
    void onStop(int kind, const char *path, double seconds) override { stops.push_back({ kind, path, seconds }); }
    std::vector<int> starts;
    std::vector<Report> stops;
};

// The settings' writer parameters: 15/1 fps and GOP 6, unlike the streams the tests write.
KsWriterConfig configFor(const std::string &path)
{
    KsWriterConfig config;
    config.path = path;
    config.segmentSeconds = 5;
    config.params.pixelFormat = 0;
    return config;
}

// Reuses one packet for every unit and counts the writePacket calls that return nonzero.
int writeAll(KsMp4Creater &writer, const std::vector<SyntheticMedia::Unit> &units)
{
    std::unique_ptr<IKsMediaPacket, Releaser> packet(IKsMediaPacket::create());
    int failures = 0;
    for (const auto &u : units) {
        SyntheticMedia::fillPacket(packet.get(), u);
        failures += writer.writePacket(packet.get()) != 0;
    }
    return failures;
}

} // namespace

TEST(KsMp4Creater, sampleDescriptionCarriesTheStreamsOwnSps)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("avcc.mp4").toStdString();
    const auto video = SyntheticMedia::encodeVideo(320, 240, 25, 1, 50, 12);
    ASSERT_FALSE(video.empty());
    // The SPS from the first Annex B unit, which the file's avcC record must reproduce byte for
    // byte.
    const std::vector<uint8_t> streamSps = SyntheticMedia::annexBSps(video.front().data);
    ASSERT_FALSE(streamSps.empty());

    RecordingCbk cbk;
    KsMp4Creater writer;
    writer.setCallback(&cbk);
    ASSERT_EQ(writer.init(configFor(path)), 0);
    ASSERT_EQ(writer.start(), 0);
    EXPECT_EQ(writeAll(writer, SyntheticMedia::interleave(video, SyntheticMedia::encodeAudio(2.0))), 0);
    // The writer reports the start of kind 1 once, after the packets are written.
    EXPECT_EQ(cbk.starts, std::vector<int>({ 1 }));
    ASSERT_EQ(writer.stop(), 0);

    const auto file = MediaProbe::probe(path);
    ASSERT_TRUE(file.opened);
    const auto *h264 = file.find("h264");
    ASSERT_NE(h264, nullptr);
    EXPECT_EQ(h264->packets, 50);
    // The probed extradata's SPS must equal the stream's own, not one rebuilt from the configured
    // parameters.
    EXPECT_EQ(SyntheticMedia::avccSps(h264->extradata.data(), int(h264->extradata.size())), streamSps);
    ASSERT_NE(file.find("aac"), nullptr);
}

TEST(KsMp4Creater, reportsTheSpanFromFirstToLastPacket)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("span.mp4").toStdString();
    // 5 fps, first packet at 0.2 s and last at 10.2 s.
    auto video = SyntheticMedia::encodeVideo(160, 120, 5, 1, 51, 12);
    // Shifting every unit by one tick (0.2 s at 5 fps) puts the first packet at 0.2 s and the 51st
    // at 50/5 + 0.2 = 10.2 s. The reported span is last minus first: 10.0.
    for (auto &u : video) {
        u.pts += 1;
        u.dts += 1;
    }
    RecordingCbk cbk;
    KsMp4Creater writer;
    writer.setCallback(&cbk);
    writer.init(configFor(path));
    writer.start();
    EXPECT_EQ(writeAll(writer, video), 0);
    writer.stop();
    ASSERT_EQ(cbk.stops.size(), 1u);
    EXPECT_EQ(cbk.stops[0].kind, 1);
    EXPECT_EQ(cbk.stops[0].path, path);
    EXPECT_DOUBLE_EQ(cbk.stops[0].seconds, 10.0);
    // A second stop reports nothing more.
    writer.stop();
    EXPECT_EQ(cbk.stops.size(), 1u);
}

TEST(KsMp4Creater, unopenableFileFailsEveryPacketAndReportsNothing)
{
    QTemporaryDir dir;
    // The parent folders do not exist, so opening the file fails.
    const std::string path = dir.filePath("missing/folder/x.mp4").toStdString();
    RecordingCbk cbk;
    KsMp4Creater writer;
    writer.setCallback(&cbk);
    writer.init(configFor(path));
    writer.start();
    const auto video = SyntheticMedia::encodeVideo(160, 120, 25, 1, 3, 12);
    // All three packets are refused, and neither a start nor a stop is reported.
    EXPECT_EQ(writeAll(writer, video), 3);
    writer.stop();
    EXPECT_TRUE(cbk.starts.empty());
    EXPECT_TRUE(cbk.stops.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST(KsMp4Creater, stopWithoutPacketsMakesNoFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("none.mp4").toStdString();
    RecordingCbk cbk;
    KsMp4Creater writer;
    writer.setCallback(&cbk);
    writer.init(configFor(path));
    writer.start();
    // stop still succeeds when nothing was written, but creates no file and reports no span.
    EXPECT_EQ(writer.stop(), 0);
    EXPECT_TRUE(cbk.stops.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST(KsMp4Creater, recordingWithoutSoundKeepsItsPicturesWhenTheSecondFrameIsLate)
{
    // A starved encoder: its second packet is shown two seconds after the first (the frames
    // between were dropped) but decoded right behind it, as reordered pictures are. The writer
    // forces the first fragment out after a second of pictures when no sound comes; the
    // pictures it already took must be in that fragment, or the file's initial index has no
    // parameter sets and the finished file none of its pictures.
    QTemporaryDir dir;
    const std::string path = dir.filePath("late.mp4").toStdString();
    auto video = SyntheticMedia::encodeVideo(320, 240, 25, 1, 50, 12);
    ASSERT_GT(video.size(), 2u);
    const std::vector<uint8_t> streamSps = SyntheticMedia::annexBSps(video.front().data);
    // At 25 fps, 50 ticks is the two-second jump in presentation time; dts is left in order.
    video[1].pts += 50;

    KsWriterConfig config = configFor(path);
    // Fragmented output, so the early forced fragment described above is written.
    config.fragmented = true;
    KsMp4Creater writer;
    ASSERT_EQ(writer.init(config), 0);
    ASSERT_EQ(writer.start(), 0);
    EXPECT_EQ(writeAll(writer, video), 0);
    ASSERT_EQ(writer.stop(), 0);

    const auto file = MediaProbe::probe(path);
    ASSERT_TRUE(file.opened);
    const auto *h264 = file.find("h264");
    ASSERT_NE(h264, nullptr);
    EXPECT_EQ(h264->packets, 50);
    EXPECT_EQ(SyntheticMedia::avccSps(h264->extradata.data(), int(h264->extradata.size())), streamSps);
    const auto decoded = MediaProbe::decode(path);
    // Every one of the 50 pictures must decode without error, which needs the parameter sets to be
    // in the file.
    EXPECT_EQ(decoded.videoFrames, 50);
    EXPECT_EQ(decoded.errors, 0);
}
