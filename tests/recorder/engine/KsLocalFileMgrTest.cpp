#include "KsLocalFileMgr.h"
#include "EngineFakes.h"
#include "IKsMediaPacket.h"
#include "IKsToLocalFile.h"
#include "KsLocalFileParams.h"
#include "KsWriterFactory.h"
#include "Releaser.h"
#include "SyntheticMedia.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>

namespace {

using PacketPtr = std::unique_ptr<IKsMediaPacket, Releaser>;

PacketPtr packetOf(int type)
{
    PacketPtr p(IKsMediaPacket::create());
    p->setType(type);
    p->allocate(16);
    p->writeData("0123456789abcdef", 16);
    KsAudioPacketInfo info;
    info.sampleRate = info.timeBaseDen = 44100;
    p->setAudioInfo(info);
    return p;
}

class LocalFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        module.init();
        module.registerCallback(&cbk);
        module.setFileManager(&files);
        params.path = dir.filePath("rec/rec.mp4").toStdString();
        params.folder = dir.filePath("rec/").toStdString();
        QDir(dir.path()).mkpath("rec");
    }

    QTemporaryDir dir;
    KsLocalFileMgr module;
    RecordingLocalFileCbk cbk;
    RecordingFileManager files;
    KsLocalFileParams params;
};

} // namespace

TEST_F(LocalFileTest, writePacketResults)
{
    PacketPtr audio = packetOf(IKsMediaPacket::Audio);
    PacketPtr photo = packetOf(IKsMediaPacket::Photo);
    EXPECT_EQ(module.writePacket(audio.get()), 2) << "before start";
    EXPECT_EQ(module.stop(), 2);
    EXPECT_EQ(module.start(nullptr), 2);
    ASSERT_EQ(module.start(&params), 0);
    EXPECT_EQ(module.writePacket(nullptr), 2);
    EXPECT_EQ(module.writePacket(photo.get()), 3) << "the image writer refuses photos";
    EXPECT_EQ(module.writePacket(audio.get()), 0);
    EXPECT_EQ(module.stop(), 0);
    EXPECT_EQ(module.writePacket(audio.get()), 2) << "after stop";
    EXPECT_EQ(module.stop(), 2);
}

TEST_F(LocalFileTest, finishedFileIsReportedToHostAndFileManager)
{
    ASSERT_EQ(module.start(&params), 0);
    const auto video = SyntheticMedia::encodeVideo(160, 120, 25, 1, 26, 12);
    PacketPtr packet(IKsMediaPacket::create());
    for (const auto &u : video) {
        SyntheticMedia::fillPacket(packet.get(), u);
        ASSERT_EQ(module.writePacket(packet.get()), 0);
    }
    EXPECT_EQ(cbk.starts, 1);
    EXPECT_TRUE(cbk.stops.empty());
    ASSERT_EQ(module.stop(), 0);
    ASSERT_EQ(cbk.stops.size(), 1u);
    EXPECT_EQ(cbk.stops[0].path, params.path);
    EXPECT_DOUBLE_EQ(cbk.stops[0].seconds, 1.0);
    ASSERT_EQ(files.saved.size(), 1u);
    EXPECT_EQ(files.saved[0].path, params.path);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(params.path)));
}

TEST_F(LocalFileTest, recordingWithoutPacketsReportsNothing)
{
    ASSERT_EQ(module.start(&params), 0);
    ASSERT_EQ(module.stop(), 0);
    EXPECT_EQ(cbk.starts, 0);
    EXPECT_TRUE(cbk.stops.empty());
    EXPECT_TRUE(files.saved.empty());
}

TEST_F(LocalFileTest, unopenableFileFailsEveryPacket)
{
    params.path = dir.filePath("no/such/folder/rec.mp4").toStdString();
    ASSERT_EQ(module.start(&params), 0);
    PacketPtr audio = packetOf(IKsMediaPacket::Audio);
    EXPECT_EQ(module.writePacket(audio.get()), 3);
    EXPECT_EQ(module.writePacket(audio.get()), 3);
    EXPECT_EQ(module.stop(), 3) << "the recording has no file";
    EXPECT_EQ(cbk.failures, std::vector<int> { ENOENT }) << "told once, with the system's reason";
    EXPECT_TRUE(cbk.stops.empty());
    EXPECT_TRUE(files.saved.empty());
}

TEST_F(LocalFileTest, restartFinishesTheOpenRecordingFirst)
{
    ASSERT_EQ(module.start(&params), 0);
    PacketPtr audio = packetOf(IKsMediaPacket::Audio);
    ASSERT_EQ(module.writePacket(audio.get()), 0);
    ASSERT_EQ(module.start(&params), 0);
    EXPECT_EQ(cbk.stops.size(), 1u);
    module.stop();
}

TEST(KsLocalFileMgrParams, zeroFieldsTakeDefaults)
{
    KsLocalFileParams empty;
    const auto d = KsLocalFileMgr::writerParams(empty);
    EXPECT_EQ(d.videoCodecId, 27);
    EXPECT_EQ(d.videoBitRate, 2000000);
    EXPECT_EQ(d.frameRateNum, 15);
    EXPECT_EQ(d.frameRateDen, 1);
    EXPECT_EQ(d.width, 1280);
    EXPECT_EQ(d.height, 720);
    EXPECT_EQ(d.gopSize, 6);
    EXPECT_EQ(d.pixelFormat, -1);
    EXPECT_EQ(d.audioCodecId, 86018);
    EXPECT_EQ(d.audioBitRate, 64000);
    EXPECT_EQ(d.sampleRate, 44100);
    EXPECT_EQ(d.channels, 2);

    KsLocalFileParams given;
    given.videoBitRate = 4000000;
    given.frameRateNum = 30000;
    given.frameRateDen = 1001;
    given.width = 1920;
    given.height = 1080;
    given.pixelFormat = 0;
    given.channels = 1;
    const auto g = KsLocalFileMgr::writerParams(given);
    EXPECT_EQ(g.videoBitRate, 4000000);
    EXPECT_EQ(g.frameRateNum, 30000);
    EXPECT_EQ(g.frameRateDen, 1001);
    EXPECT_EQ(g.width, 1920);
    EXPECT_EQ(g.height, 1080);
    EXPECT_EQ(g.pixelFormat, 0);
    EXPECT_EQ(g.channels, 1);
    EXPECT_EQ(g.sampleRate, 44100);
}

TEST(KsWriterFactory, kindsAndTypes)
{
    struct Case
    {
        int kind;
        int type; // 0 = no writer
    };
    for (const Case c : { Case { 0, 2 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 }, Case { 4, 0 }, Case { -1, 0 } }) {
        std::unique_ptr<KsFileModule::IKsToLocalFile> writer(KsFileModule::createWriter(c.kind));
        if (c.type == 0) {
            EXPECT_EQ(writer, nullptr) << c.kind;
            continue;
        }
        ASSERT_NE(writer, nullptr) << c.kind;
        EXPECT_EQ(writer->getType(), c.type) << c.kind;
    }
}
