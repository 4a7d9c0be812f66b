// A recording file that cannot be written or finished: the writer says so once, with the
// system's reason, writes nothing more and never reports the file as finished.
#include "FileSizeLimit.h"
#include "IKsMediaPacket.h"
#include "KsMp4Creater.h"
#include "KsMuxer.h"
#include "KsToFileCbk.h"
#include "KsWriterConfig.h"
#include "Releaser.h"
#include "SyntheticMedia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace KsFileModule;

namespace {

class FailureCbk : public KsToFileCbk
{
public:
    void onStart(int) override { ++starts; }
    void onStop(int, const char *, double) override { ++stops; }
    void onFailed(int kind, const char *path, int errnum) override
    {
        EXPECT_EQ(kind, 1);
        failedPath = path;
        failures.push_back(errnum);
    }
    int starts = 0;
    int stops = 0;
    std::string failedPath;
    std::vector<int> failures;
};

struct Outcome
{
    int failedPackets = 0;
    int firstFailure = -1; // index of the first refused packet
    int stopResult = 0;
};

Outcome writeAndStop(const std::string &path, FailureCbk &cbk, const std::vector<SyntheticMedia::Unit> &units)
{
    KsWriterConfig config;
    config.path = path;
    config.params.pixelFormat = 0;
    KsMp4Creater writer;
    writer.setCallback(&cbk);
    writer.init(config);
    writer.start();
    std::unique_ptr<IKsMediaPacket, Releaser> packet(IKsMediaPacket::create());
    Outcome outcome;
    for (size_t i = 0; i < units.size(); ++i) {
        SyntheticMedia::fillPacket(packet.get(), units[i]);
        if (writer.writePacket(packet.get()) != 0) {
            if (outcome.failedPackets++ == 0)
                outcome.firstFailure = int(i);
        }
    }
    outcome.stopResult = writer.stop();
    return outcome;
}

} // namespace

TEST(KsMp4CreaterFailure, fileThatCannotBeWrittenOrFinishedIsReportedOnceAndNeverAsFinished)
{
    // Enough data for several flushes of the 32 KiB write buffer.
    const auto units = SyntheticMedia::interleave(
        SyntheticMedia::encodeVideo(320, 240, 25, 1, 100, 12), SyntheticMedia::encodeAudio(4.0));

    // The whole file's size when nothing stops it: the index comes last.
    QTemporaryDir dir;
    FailureCbk healthy;
    writeAndStop(dir.filePath("whole.mp4").toStdString(), healthy, units);
    ASSERT_EQ(healthy.stops, 1);
    ASSERT_TRUE(healthy.failures.empty());
    const qint64 wholeSize = QFileInfo(dir.filePath("whole.mp4")).size();
    ASSERT_GT(wholeSize, 3 * 32768);

    struct Case
    {
        const char *name;
        std::string path;
        rlim_t sizeLimit; // RLIM_INFINITY: none
        int errnum;
        bool failsWhileWriting; // else only the closing fails
    };
    const std::string fullDisk = dir.filePath("full.mp4").toStdString();
    ASSERT_TRUE(QFile::link("/dev/full", QString::fromStdString(fullDisk)));
    const Case cases[] = {
        { "full disk", fullDisk, RLIM_INFINITY, ENOSPC, true },
        { "file refused beyond a size", dir.filePath("big.mp4").toStdString(), 40000, EFBIG, true },
        // Every packet fits, the index at the end does not.
        { "only the index does not fit", dir.filePath("index.mp4").toStdString(), rlim_t(wholeSize - 200), EFBIG,
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FailureCbk cbk;
        Outcome outcome;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.sizeLimit != RLIM_INFINITY)
                limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
            outcome = writeAndStop(c.path, cbk, units);
        }
        ASSERT_EQ(cbk.failures.size(), 1u) << "once per file";
        EXPECT_EQ(cbk.failures[0], c.errnum);
        EXPECT_EQ(cbk.failedPath, c.path);
        EXPECT_EQ(cbk.stops, 0) << "an unfinished file is never reported as finished";
        EXPECT_NE(outcome.stopResult, 0);
        if (c.failsWhileWriting) {
            ASSERT_GT(outcome.failedPackets, 0);
            // From the first failure on nothing more is taken.
            EXPECT_EQ(outcome.failedPackets, int(units.size()) - outcome.firstFailure);
        } else {
            EXPECT_EQ(outcome.failedPackets, 0);
        }
    }
}

TEST(KsMp4CreaterFailure, refusedPacketDoesNotEndTheFile)
{
    // A packet the muxer refuses (its time goes backwards) writes nothing and is no failure of
    // the file: the recording goes on and is finished as usual.
    QTemporaryDir dir;
    auto units = SyntheticMedia::encodeVideo(160, 120, 25, 1, 30, 12);
    units.insert(units.begin() + 20, units[5]);
    FailureCbk cbk;
    const Outcome outcome = writeAndStop(dir.filePath("refused.mp4").toStdString(), cbk, units);
    EXPECT_EQ(outcome.failedPackets, 0);
    EXPECT_TRUE(cbk.failures.empty());
    EXPECT_EQ(cbk.stops, 1);
}
