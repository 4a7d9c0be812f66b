// The free-space reserve of a recording: checked at the first packet and then every few
// hundred KiB, reported once, and a recording stopped at the reserve still plays.
#include "KsDiskReserve.h"
#include "EngineFakes.h"
#include "IKsMediaPacket.h"
#include "KsLocalFileMgr.h"
#include "KsLocalFileParams.h"
#include "Releaser.h"
#include "ScopedEnv.h"
#include "SyntheticMedia.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

const qint64 kKiB = 1024;

} // namespace

TEST(KsDiskReserve, reachedOnceAtOrBelowTheReserveOfWhatWasWritten)
{
    // With nothing written the reserve is 64 MiB. With 1000 MiB written it is 10 MiB more, so the
    // reserve grows with what the recording has written.
    EXPECT_EQ(KsDiskReserve::reserveFor(0), 64 * kKiB * kKiB);
    EXPECT_EQ(KsDiskReserve::reserveFor(1000 * kKiB * kKiB), 64 * kKiB * kKiB + 10 * kKiB * kKiB);

    // Each case gets a fresh reserve whose probe answers reserveFor(written) plus an offset. A
    // case therefore states only how far free space sits from the reserve, whatever the absolute
    // sizes are.
    struct Case
    {
        const char *name;
        std::vector<qint64> writes;
        qint64 freeMinusReserve; // the probe's answer, relative to the reserve of what was written
        int reachedAt; // index of the write that reports; -1: none
        int probes; // how often the file system was asked
    };
    const qint64 step = KsDiskReserve::kCheckEveryBytes;
    // An offset of 0 reports and an offset of 1 does not, so "reached" means free space at or
    // below the reserve. In the fourth case the first write is probed and the next two leave the
    // count short of step. The fourth write brings the bytes after the first check to step and is
    // probed, and the closing 10 bytes bring no third probe. A single write of step bytes is
    // probed by itself.
    const Case cases[] = {
        { "exactly the reserve at the first packet", { 100, 100 }, 0, 0, 1 },
        { "one byte above it", { 100, 100 }, 1, -1, 1 },
        { "below it", { 100 }, -5000, 0, 1 },
        { "later checks only after enough bytes", { 100, step - 200, 100, 100, 10 }, 1, -1, 2 },
        { "a large packet is checked at once", { 100, step }, 1, -1, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int probes = 0;
        qint64 written = 0;
        // The probe reads written, which the loop updates before calling addWritten, so every
        // probe sees the total including the write being checked.
        KsDiskReserve reserve([&](const QString &folder) {
            EXPECT_EQ(folder, "/recordings/x");
            ++probes;
            return KsDiskReserve::reserveFor(written) + c.freeMinusReserve;
        });
        reserve.start("/recordings/x");
        int reachedAt = -1;
        int reports = 0;
        for (size_t i = 0; i < c.writes.size(); ++i) {
            written += c.writes[i];
            // addWritten returns true only for the write at which the reserve is found reached.
            if (reserve.addWritten(c.writes[i])) {
                ++reports;
                if (reachedAt < 0)
                    reachedAt = int(i);
            }
        }
        EXPECT_EQ(reachedAt, c.reachedAt);
        // Whatever the probe answers later, one recording reports at most once.
        EXPECT_LE(reports, 1);
        EXPECT_EQ(probes, c.probes);
        // writtenBytes counts every write, whether it was probed or not.
        EXPECT_EQ(reserve.writtenBytes(), written);
    }
}

// A probe answer of -1 never reaches the reserve. After it, the next probe still waits for
// kCheckEveryBytes more bytes. start() resets both the byte count and the once-only report.
TEST(KsDiskReserve, unknownFreeSpaceNeverStopsAndANewRecordingStartsAfresh)
{
    qint64 answer = -1;
    KsDiskReserve reserve([&](const QString &) { return answer; });
    reserve.start("a");
    EXPECT_FALSE(reserve.addWritten(10));
    answer = 0;
    EXPECT_FALSE(reserve.addWritten(10)) << "not checked again yet";
    EXPECT_TRUE(reserve.addWritten(KsDiskReserve::kCheckEveryBytes));
    EXPECT_FALSE(reserve.addWritten(KsDiskReserve::kCheckEveryBytes)) << "reported once";
    reserve.start("b");
    EXPECT_EQ(reserve.writtenBytes(), 0);
    // The single byte is the first write of recording b, so it is probed at once, and free space 0
    // is below any reserve.
    EXPECT_TRUE(reserve.addWritten(1));
}

TEST(KsDiskReserve, environmentSeamStandsForADiskThatFillsWithTheRecording)
{
    // Free space starts 2 MiB above the base reserve. As the test's name states, the default probe
    // reads it from TAVO_FREE_SPACE_BYTES and lowers it by what the recording has written.
    const qint64 start = KsDiskReserve::kBaseBytes + 2 * kKiB * kKiB;
    ScopedEnv seam("TAVO_FREE_SPACE_BYTES", QByteArray::number(start));
    KsDiskReserve reserve;
    reserve.start("/anywhere");
    EXPECT_FALSE(reserve.addWritten(100));
    EXPECT_FALSE(reserve.addWritten(KsDiskReserve::kCheckEveryBytes)) << "still 1.5 MiB above the reserve";
    // Another 2 MiB takes the written total past the 2 MiB margin, so free space ends below the
    // reserve.
    EXPECT_TRUE(reserve.addWritten(2 * kKiB * kKiB));
}

TEST(KsDiskReserve, systemFreeSpaceOfARealFolder)
{
    QTemporaryDir dir;
    // The free space the system reports for a real folder is positive.
    EXPECT_GT(KsDiskReserve::systemFreeBytes(dir.path()), 0);
}

TEST(KsLocalFileMgrReserve, reserveReachedAtTheFirstPacketAsksForTheStopAndTheFileStillPlays)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("rec");
    KsLocalFileMgr module;
    RecordingLocalFileCbk cbk;
    RecordingFileManager files;
    module.registerCallback(&cbk);
    module.setFileManager(&files);
    // The folder has exactly the room closing the file may need, whatever is written.
    module.setFreeSpaceProbe([](const QString &) { return KsDiskReserve::kBaseBytes; });
    KsLocalFileParams params;
    params.path = dir.filePath("rec/rec.mp4").toStdString();
    params.folder = dir.filePath("rec/").toStdString();
    params.pixelFormat = 0;
    // start() succeeds here; the reserve is judged only once packets arrive.
    ASSERT_EQ(module.start(&params), 0);

    const auto video = SyntheticMedia::encodeVideo(160, 120, 25, 1, 25, 12);
    std::unique_ptr<IKsMediaPacket, Releaser> packet(IKsMediaPacket::create());
    for (size_t i = 0; i < video.size(); ++i) {
        SyntheticMedia::fillPacket(packet.get(), video[i]);
        // Packets keep going to the file until the host's stop arrives.
        ASSERT_EQ(module.writePacket(packet.get()), 0);
        if (i == 0)
            EXPECT_EQ(cbk.diskLow, 1) << "the first packet already reached the reserve";
    }
    // There is still one report after all 25 packets.
    EXPECT_EQ(cbk.diskLow, 1);
    ASSERT_EQ(module.stop(), 0);
    ASSERT_EQ(cbk.stops.size(), 1u);
    EXPECT_TRUE(cbk.failures.empty());
    ASSERT_EQ(files.saved.size(), 1u);
    // Probing the stopped file shows all 25 H.264 packets in it, so a recording that reached the
    // reserve still plays.
    const MediaProbe::File file = MediaProbe::probe(params.path);
    ASSERT_TRUE(file.opened);
    const MediaProbe::Stream *h264 = file.find("h264");
    ASSERT_NE(h264, nullptr);
    EXPECT_EQ(h264->packets, 25);
}

TEST(KsLocalFileMgrReserve, fileThatCannotBeWrittenIsReportedAndNeverSaved)
{
    QTemporaryDir dir;
    KsLocalFileMgr module;
    RecordingLocalFileCbk cbk;
    RecordingFileManager files;
    module.registerCallback(&cbk);
    module.setFileManager(&files);
    KsLocalFileParams params;
    params.path = dir.filePath("full.mp4").toStdString();
    params.folder = dir.path().toStdString() + "/";
    params.pixelFormat = 0;
    // Writes to /dev/full fail with ENOSPC, so linking the recording's path to it gives a file
    // that opens but cannot take data.
    ASSERT_TRUE(QFile::link("/dev/full", QString::fromStdString(params.path)));
    ASSERT_EQ(module.start(&params), 0);

    const auto video = SyntheticMedia::encodeVideo(320, 240, 25, 1, 50, 12);
    std::unique_ptr<IKsMediaPacket, Releaser> packet(IKsMediaPacket::create());
    int refused = 0;
    for (const auto &unit : video) {
        SyntheticMedia::fillPacket(packet.get(), unit);
        // A result of 3 marks a refused packet, and the comparison adds 1 for each one.
        refused += module.writePacket(packet.get()) == 3;
    }
    EXPECT_GT(refused, 0);
    // stop() also returns 3. The single failure carries ENOSPC, and no stop report or listing
    // follows.
    EXPECT_EQ(module.stop(), 3);
    EXPECT_EQ(cbk.failures, std::vector<int> { ENOSPC });
    EXPECT_TRUE(cbk.stops.empty());
    EXPECT_TRUE(files.saved.empty()) << "never listed";
}
