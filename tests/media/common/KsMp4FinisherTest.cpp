// A recording written as fragments: at stop the same plain MP4 as an unfragmented writer
// makes of the same packets; cut anywhere (a crash, a power cut), the repair keeps exactly the
// whole fragments.
#include "KsMp4Finisher.h"
#include "FileSizeLimit.h"
#include "IKsMediaPacket.h"
#include "KsMp4Creater.h"
#include "KsMp4Layout.h"
#include "KsRecordingMarker.h"
#include "KsToFileCbk.h"
#include "KsWriterConfig.h"
#include "Releaser.h"
#include "ScopedTmpfs.h"
#include "SyntheticMedia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace KsFileModule;

namespace {

class StopCbk : public KsToFileCbk
{
public:
    void onStart(int) override { }
    void onStop(int, const char *, double s) override
    {
        ++stops;
        seconds = s;
    }
    void onFailed(int, const char *, int) override { ++failures; }
    int stops = 0;
    int failures = 0;
    double seconds = 0;
};

const std::vector<SyntheticMedia::Unit> &units()
{
    // 8 s of 320x240 at 25 fps with a key frame every 12 frames, and stereo AAC.
    static const std::vector<SyntheticMedia::Unit> all = SyntheticMedia::interleave(
        SyntheticMedia::encodeVideo(320, 240, 25, 1, 200, 12), SyntheticMedia::encodeAudio(8.0));
    return all;
}

// Writes every unit; calls midway(path) after half of them (or before unit midwayAt), while
// the file is being written.
void record(const std::string &path, bool fragmented, StopCbk &cbk, const std::function<void()> &midway = {},
    const std::vector<SyntheticMedia::Unit> &all = units(), bool failuresExpected = false, size_t midwayAt = 0)
{
    KsWriterConfig config;
    config.path = path;
    config.params.pixelFormat = 0;
    config.fragmented = fragmented;
    KsMp4Creater writer;
    writer.setCallback(&cbk);
    writer.init(config);
    writer.start();
    std::unique_ptr<IKsMediaPacket, Releaser> packet(IKsMediaPacket::create());
    for (size_t i = 0; i < all.size(); ++i) {
        if (i == (midwayAt > 0 ? midwayAt : all.size() / 2) && midway)
            midway();
        SyntheticMedia::fillPacket(packet.get(), all[i]);
        const int written = writer.writePacket(packet.get());
        if (!failuresExpected)
            ASSERT_EQ(written, 0);
    }
    writer.stop();
}

// The top-level box types of a file, in order.
// A recording as a crash leaves it: copied while being written, before its end was flushed.
QString crashedRecording(const QTemporaryDir &dir)
{
    const QString live = dir.filePath("live.mp4");
    const QString crashed = dir.filePath("crashed.mp4");
    StopCbk cbk;
    record(live.toStdString(), true, cbk, [&] { ASSERT_TRUE(QFile::copy(live, crashed)); });
    return crashed;
}

std::vector<std::string> topLevelBoxes(const QString &path)
{
    QFile file(path);
    std::vector<std::string> types;
    if (!file.open(QIODevice::ReadOnly))
        return types;
    qint64 at = 0;
    while (at + 8 <= file.size()) {
        file.seek(at);
        const QByteArray head = file.read(8);
        quint64 size = (quint64(quint8(head[0])) << 24) | (quint64(quint8(head[1])) << 16)
            | (quint64(quint8(head[2])) << 8) | quint64(quint8(head[3]));
        if (size == 1) {
            const QByteArray large = file.read(8);
            size = 0;
            for (char c : large)
                size = (size << 8) | quint8(c);
        }
        types.push_back(head.mid(4, 4).toStdString());
        if (size < 8)
            break;
        at += qint64(size);
    }
    return types;
}

int count(const std::vector<std::string> &types, const char *type)
{
    return int(std::count(types.begin(), types.end(), std::string(type)));
}

size_t samplesIn(const KsMp4Layout &layout, int64_t from, int64_t to)
{
    size_t n = 0;
    for (const auto &track : layout.tracks())
        for (const auto &s : track.samples)
            n += s.offset >= from && s.offset < to;
    return n;
}

void copyPrefix(const QString &from, const QString &to, qint64 bytes)
{
    QFile in(from);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile::remove(to);
    QFile out(to);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(in.read(bytes));
}

// A finished recording keeps its marker for the list to remove, but none of the marker's room.
bool markerWithoutRoom(const std::string &mp4)
{
    const QFileInfo marker(QString::fromStdString(KsRecordingMarker::pathFor(mp4)));
    return marker.exists() && marker.size() < KsRecordingMarker::kRoomBytes / 2;
}

} // namespace

TEST(KsMp4Finisher, stoppedRecordingIsThePlainMp4OfTheSamePackets)
{
    QTemporaryDir dir;
    const std::string plain = dir.filePath("plain.mp4").toStdString();
    const std::string frag = dir.filePath("frag.mp4").toStdString();
    StopCbk plainCbk, fragCbk;
    record(plain, false, plainCbk);
    bool markedWhileWriting = false;
    std::vector<std::string> whileWriting;
    record(frag, true, fragCbk, [&] {
        markedWhileWriting = QFileInfo::exists(QString::fromStdString(KsRecordingMarker::pathFor(frag)));
        whileWriting = topLevelBoxes(QString::fromStdString(frag));
    });

    EXPECT_TRUE(markedWhileWriting);
    EXPECT_GE(count(whileWriting, "moof"), 5) << "fragments reach the file while it is written";
    EXPECT_TRUE(markerWithoutRoom(frag)) << "kept, its room freed, until the file is listed";
    ASSERT_EQ(fragCbk.stops, 1);
    EXPECT_EQ(fragCbk.failures, 0);
    EXPECT_DOUBLE_EQ(fragCbk.seconds, plainCbk.seconds);

    // The plain form: one index, after the media, and no fragment left for a reader to follow.
    const std::vector<std::string> boxes = topLevelBoxes(QString::fromStdString(frag));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "ftyp");
    EXPECT_EQ(boxes.back(), "moov");
    EXPECT_EQ(count(boxes, "moov"), 1);
    EXPECT_EQ(count(boxes, "moof"), 0);
    KsMp4Layout layout;
    ASSERT_TRUE(layout.read(frag));
    EXPECT_FALSE(layout.fragmented());
    EXPECT_TRUE(layout.finished());

    const MediaProbe::File a = MediaProbe::probe(plain);
    const MediaProbe::File b = MediaProbe::probe(frag);
    ASSERT_TRUE(a.opened && b.opened);
    ASSERT_EQ(a.streams.size(), b.streams.size());
    for (size_t i = 0; i < a.streams.size(); ++i) {
        SCOPED_TRACE(a.streams[i].codec);
        EXPECT_EQ(a.streams[i].codec, b.streams[i].codec);
        EXPECT_EQ(a.streams[i].packets, b.streams[i].packets);
        EXPECT_DOUBLE_EQ(a.streams[i].seconds, b.streams[i].seconds);
        EXPECT_EQ(a.streams[i].extradata, b.streams[i].extradata);
    }
    EXPECT_DOUBLE_EQ(a.seconds, b.seconds);
    EXPECT_EQ(MediaProbe::mediaInfoDurationMs(plain), MediaProbe::mediaInfoDurationMs(frag));

    const MediaProbe::Decoded da = MediaProbe::decode(plain);
    const MediaProbe::Decoded db = MediaProbe::decode(frag);
    EXPECT_EQ(db.errors, 0);
    EXPECT_EQ(da.videoFrames, db.videoFrames);
    EXPECT_EQ(da.audioFrames, db.audioFrames);
    EXPECT_EQ(db.videoFrames, 200);
}

// The tracks keep their places against each other: the sound's encoder priming lies before 0
// and the first picture comes 0.16 s in, as in a recording. (The fragments start every track
// at 0 and only their edit lists said where each began: finished without them, the sound was
// 23 ms and the picture 160 ms late.)
TEST(KsMp4Finisher, finishedTracksStartWhereTheirStampsSay)
{
    std::vector<SyntheticMedia::Unit> shifted = units();
    for (SyntheticMedia::Unit &u : shifted) {
        const int64_t shift = u.video ? 4 * u.rateDen : -1024;
        u.pts += shift;
        u.dts += shift;
    }
    QTemporaryDir dir;
    const std::string plain = dir.filePath("plain.mp4").toStdString();
    const std::string frag = dir.filePath("frag.mp4").toStdString();
    StopCbk plainCbk, fragCbk;
    record(plain, false, plainCbk, {}, shifted);
    record(frag, true, fragCbk, {}, shifted);
    ASSERT_EQ(fragCbk.stops, 1);

    const MediaProbe::File a = MediaProbe::probe(plain);
    const MediaProbe::File b = MediaProbe::probe(frag);
    ASSERT_TRUE(a.opened && b.opened);
    const MediaProbe::Stream *plainSound = a.find("aac");
    const MediaProbe::Stream *plainPicture = a.find("h264");
    const MediaProbe::Stream *sound = b.find("aac");
    const MediaProbe::Stream *picture = b.find("h264");
    ASSERT_TRUE(plainSound && plainPicture && sound && picture);
    // The priming's packet before 0 (a reader skips its samples), the first picture at 0.16 s.
    EXPECT_NEAR(plainSound->firstStamp, -1024.0 / 44100, 1e-4);
    EXPECT_NEAR(plainPicture->firstStamp, 0.16, 1e-4);
    EXPECT_NEAR(sound->firstStamp, plainSound->firstStamp, 1e-4);
    EXPECT_NEAR(picture->firstStamp, plainPicture->firstStamp, 1e-4);
    EXPECT_DOUBLE_EQ(fragCbk.seconds, plainCbk.seconds);
}

TEST(KsMp4Finisher, repairKeepsExactlyTheWholeFragments)
{
    QTemporaryDir dir;
    const QString crashed = crashedRecording(dir);
    KsMp4Layout whole;
    ASSERT_TRUE(whole.read(crashed.toStdString()));
    ASSERT_TRUE(whole.fragmented());
    const auto &frags = whole.fragments();
    ASSERT_GE(frags.size(), 4u);
    ASSERT_EQ(whole.completeEnd(), whole.fileSize()) << "the flushed part ends with a whole fragment";

    struct Cut
    {
        const char *name;
        int64_t bytes;
        size_t keptFragments; // 0: nothing to repair, kept aside
    };
    const int64_t firstMoof = frags[0].moofOffset;
    const int64_t inIndex = whole.initialIndexOffset() + 20;
    const Cut cuts[] = {
        { "inside the file type", 10, 0 },
        { "inside the initial index", inIndex, 0 },
        { "inside the first fragment's header", firstMoof + 30, 0 },
        { "inside the first fragment's media", (firstMoof + frags[0].end) / 2, 0 },
        { "one byte short of the first fragment", frags[0].end - 1, 0 },
        { "just after the first fragment", frags[0].end, 1 },
        { "a header's 4 bytes after the second", frags[1].end + 4, 2 },
        { "in the middle of the third fragment's media", (frags[2].moofOffset + frags[2].end) / 2 + 7, 2 },
        { "the whole file", whole.fileSize(), frags.size() },
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.name);
        const QString path = dir.filePath("cut.mp4");
        copyPrefix(crashed, path, cut.bytes);
        KsMp4Finisher finisher;
        const KsMp4Finisher::Result result = finisher.finish(path.toStdString());
        if (cut.keptFragments == 0) {
            EXPECT_EQ(result, KsMp4Finisher::NothingComplete);
            EXPECT_EQ(QFileInfo(path).size(), cut.bytes) << "a file that cannot be repaired is left as it was";
            continue;
        }
        ASSERT_EQ(result, KsMp4Finisher::Finished);
        EXPECT_EQ(finisher.fragmentsKept(), cut.keptFragments);
        const MediaProbe::File probe = MediaProbe::probe(path.toStdString());
        ASSERT_TRUE(probe.opened);
        int64_t packets = 0;
        for (const auto &s : probe.streams)
            packets += s.packets;
        EXPECT_EQ(size_t(packets), samplesIn(whole, 0, frags[cut.keptFragments - 1].end));
        const MediaProbe::Decoded decoded = MediaProbe::decode(path.toStdString());
        EXPECT_EQ(decoded.errors, 0);
        EXPECT_GT(decoded.videoFrames, 0);
        EXPECT_GT(decoded.audioFrames, 0);
        EXPECT_EQ(KsMp4Finisher().finish(path.toStdString()), KsMp4Finisher::AlreadyFinished);
    }
}

TEST(KsMp4Finisher, noRoomForTheIndexGivesUpTheLastFragmentsUntilItFits)
{
    QTemporaryDir dir;
    const QString crashed = crashedRecording(dir);
    KsMp4Layout whole;
    ASSERT_TRUE(whole.read(crashed.toStdString()));
    const auto &frags = whole.fragments();
    ASSERT_GE(frags.size(), 4u);

    // The disk is full right behind the whole fragments: the index fits only where the last
    // fragment (or the last two) was.
    const struct
    {
        const char *name;
        size_t fragmentsGivenUp;
    } cases[] = { { "room of one fragment", 1 }, { "room of two fragments", 2 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("full.mp4");
        copyPrefix(crashed, path, whole.fileSize());
        const size_t kept = frags.size() - c.fragmentsGivenUp;
        // The file may not reach the end of the first fragment given up.
        KsMp4Finisher finisher;
        KsMp4Finisher::Result result;
        {
            FileSizeLimit limit(rlim_t(frags[kept].end - 1));
            result = finisher.finish(path.toStdString());
        }
        ASSERT_EQ(result, KsMp4Finisher::Finished) << "errno " << finisher.errnum();
        EXPECT_LE(finisher.fragmentsKept(), kept);
        ASSERT_GE(finisher.fragmentsKept(), 1u);
        // Exactly the samples of the fragments kept: none of those given up is left in the index.
        const MediaProbe::File probe = MediaProbe::probe(path.toStdString());
        ASSERT_TRUE(probe.opened);
        int64_t packets = 0;
        for (const auto &s : probe.streams)
            packets += s.packets;
        EXPECT_EQ(size_t(packets), samplesIn(whole, 0, frags[finisher.fragmentsKept() - 1].end));
        const MediaProbe::Decoded decoded = MediaProbe::decode(path.toStdString());
        EXPECT_EQ(decoded.errors, 0);
        EXPECT_GT(decoded.videoFrames, 0);
        EXPECT_GT(decoded.audioFrames, 0);
    }
}

TEST(KsMp4Finisher, finishingCutShortIsFinishedByTheNextRun)
{
    QTemporaryDir dir;
    const QString crashed = crashedRecording(dir);
    KsMp4Layout before;
    ASSERT_TRUE(before.read(crashed.toStdString()));

    const QString once = dir.filePath("once.mp4");
    ASSERT_TRUE(QFile::copy(crashed, once));
    ASSERT_EQ(KsMp4Finisher().finish(once.toStdString()), KsMp4Finisher::Finished);
    QFile finished(once);
    ASSERT_TRUE(finished.open(QIODevice::ReadOnly));
    const QByteArray finishedBytes = finished.readAll();

    // Stopped after the index was appended and some fragment headers renamed, before the
    // initial index was given up: the first bytes and the second half's headers are as before.
    const QString torn = dir.filePath("torn.mp4");
    {
        QFile in(crashed);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray original = in.readAll();
        QByteArray bytes = finishedBytes;
        bytes.replace(0, int(before.headerEnd()), original.left(int(before.headerEnd())));
        for (size_t i = before.fragments().size() / 2; i < before.fragments().size(); ++i)
            bytes.replace(int(before.fragments()[i].moofOffset + 4), 4, "moof");
        QFile out(torn);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    KsMp4Finisher again;
    ASSERT_EQ(again.finish(torn.toStdString()), KsMp4Finisher::Finished);
    EXPECT_EQ(again.fragmentsKept(), before.fragments().size());
    QFile result(torn);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_TRUE(result.readAll() == finishedBytes) << "the same file as an uninterrupted finish";
}

TEST(KsMp4Finisher, recordingWithoutSoundReachesTheFileWhileWritten)
{
    // No microphone: the sound stream never gets a packet, and must not hold the picture back.
    std::vector<SyntheticMedia::Unit> video;
    for (const auto &u : units())
        if (u.video)
            video.push_back(u);
    QTemporaryDir dir;
    const QString live = dir.filePath("live.mp4");
    const QString crashed = dir.filePath("crashed.mp4");
    StopCbk cbk;
    record(
        live.toStdString(), true, cbk, [&] { ASSERT_TRUE(QFile::copy(live, crashed)); }, video);
    KsMp4Finisher finisher;
    ASSERT_EQ(finisher.finish(crashed.toStdString()), KsMp4Finisher::Finished);
    EXPECT_GE(finisher.seconds(), 2.0) << "half of 8 s, less the fragment still in memory";
    const MediaProbe::Decoded decoded = MediaProbe::decode(crashed.toStdString());
    EXPECT_EQ(decoded.errors, 0);
    EXPECT_GE(decoded.videoFrames, 50);
    EXPECT_EQ(cbk.stops, 1);
    EXPECT_EQ(MediaProbe::decode(live.toStdString()).videoFrames, 200);
}

TEST(KsMp4Finisher, aLateStreamDoesNotHoldTheOtherOutOfTheFile)
{
    // Pictures come late behind the encoder's look-ahead; a microphone that hands its sound
    // over in blocks makes the sound late. Cut at 6 s of the writer's clock, the file keeps each
    // stream up to its last whole fragment: the other stream is not held back to the late one.
    const struct
    {
        bool videoLate;
    } cases[] = { { true }, { false } };
    const double lateBy = 1.5;
    const double cutAt = 6.0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.videoLate ? "pictures late" : "sound late");
        std::vector<SyntheticMedia::Unit> arrival = units();
        auto arrives
            = [&](const SyntheticMedia::Unit &u) { return u.seconds() + (u.video == c.videoLate ? lateBy : 0); };
        std::stable_sort(
            arrival.begin(), arrival.end(), [&](const auto &a, const auto &b) { return arrives(a) < arrives(b); });
        const size_t cut = size_t(std::find_if(arrival.begin(), arrival.end(), [&](const auto &u) {
            return arrives(u) >= cutAt;
        }) - arrival.begin());
        QTemporaryDir dir;
        const QString live = dir.filePath("live.mp4");
        const QString crashed = dir.filePath("crashed.mp4");
        StopCbk cbk;
        record(
            live.toStdString(), true, cbk, [&] { ASSERT_TRUE(QFile::copy(live, crashed)); }, arrival, false, cut);
        ASSERT_EQ(KsMp4Finisher().finish(crashed.toStdString()), KsMp4Finisher::Finished);
        const MediaProbe::Decoded decoded = MediaProbe::decode(crashed.toStdString());
        EXPECT_EQ(decoded.errors, 0);
        // Lost: the fragment still in memory, closed by the next key frame (every 0.48 s).
        const double leading = c.videoLate ? decoded.audioEnd : decoded.videoEnd;
        const double late = c.videoLate ? decoded.videoEnd : decoded.audioEnd;
        EXPECT_GE(leading, cutAt - 0.5);
        EXPECT_GE(late, cutAt - lateBy - 0.5);
        EXPECT_EQ(MediaProbe::decode(live.toStdString()).videoFrames, 200);
    }
}

TEST(KsMp4Finisher, droppedFramesKeepEverySampleInTheRepairedFile)
{
    // A busy machine drops pictures: uneven gaps, also around the fragments' key frames; and
    // the encoder's second picture may be a key frame too, closing a fragment of one picture.
    std::vector<SyntheticMedia::Unit> uneven;
    int videoIndex = 0;
    for (auto u : units()) {
        if (u.video) {
            const int i = videoIndex++;
            if (!u.key && (i % 12 == 2 || i % 12 == 3 || i % 12 == 11 || i % 5 == 4))
                continue;
            u.key = u.key || i == 1;
        }
        uneven.push_back(u);
    }
    QTemporaryDir dir;
    const QString live = dir.filePath("live.mp4");
    const QString crashed = dir.filePath("crashed.mp4");
    StopCbk cbk;
    record(
        live.toStdString(), true, cbk, [&] { ASSERT_TRUE(QFile::copy(live, crashed)); }, uneven);
    KsMp4Layout layout;
    ASSERT_TRUE(layout.read(crashed.toStdString()));
    // Each stream's stamps go forward across the fragments, as they were written.
    for (const auto &track : layout.tracks()) {
        for (size_t i = 1; i < track.samples.size(); ++i)
            ASSERT_GT(track.samples[i].dts, track.samples[i - 1].dts) << "track " << track.id << " sample " << i;
    }
    ASSERT_EQ(KsMp4Finisher().finish(crashed.toStdString()), KsMp4Finisher::Finished);
    const MediaProbe::File repaired = MediaProbe::probe(crashed.toStdString());
    int64_t packets = 0;
    for (const auto &s : repaired.streams)
        packets += s.packets;
    EXPECT_EQ(size_t(packets), samplesIn(layout, 0, layout.completeEnd())) << "no sample left out";
    const MediaProbe::File stopped = MediaProbe::probe(live.toStdString());
    const MediaProbe::Stream *h264 = stopped.find("h264");
    ASSERT_TRUE(h264);
    EXPECT_EQ(h264->packets, std::count_if(uneven.begin(), uneven.end(), [](const auto &u) { return u.video; }));
}

// A busy machine took no picture for the last 0.76 s but one: that picture lasts a frame, as
// the recording stopped before the next tick. Held for the gap before it, it made the file,
// and the length the recordings list shows, end that gap after the stop.
TEST(KsMp4Finisher, lastPictureAfterAGapEndsTheFileAtTheStop)
{
    std::vector<SyntheticMedia::Unit> sparseTail;
    int videoIndex = 0;
    for (const auto &u : units()) {
        if (u.video) {
            const int i = videoIndex++;
            if (i >= 180 && i < 199)
                continue;
        }
        sparseTail.push_back(u);
    }
    for (const bool fragmented : { false, true }) {
        SCOPED_TRACE(fragmented ? "fragmented" : "plain");
        QTemporaryDir dir;
        const std::string path = dir.filePath("sparse.mp4").toStdString();
        StopCbk cbk;
        record(path, fragmented, cbk, {}, sparseTail);
        const MediaProbe::File file = MediaProbe::probe(path);
        const MediaProbe::Stream *h264 = file.find("h264");
        const MediaProbe::Stream *aac = file.find("aac");
        ASSERT_TRUE(h264);
        ASSERT_TRUE(aac);
        // The last picture is frame 199 of 25 fps: it ends at 8 s, with the sound.
        EXPECT_NEAR(h264->seconds, 8.0, 0.041);
        EXPECT_LE(file.seconds, aac->seconds + 0.001);
        EXPECT_NEAR(double(MediaProbe::mediaInfoDurationMs(path)), aac->seconds * 1000, 25);
    }
}

TEST(KsMp4Finisher, recordingCutShortByAWriteFailureKeepsWhatReachedTheFile)
{
    QTemporaryDir dir;
    const QString live = dir.filePath("live.mp4");
    const QString crashed = dir.filePath("crashed.mp4");
    StopCbk healthy;
    record(live.toStdString(), true, healthy, [&] { ASSERT_TRUE(QFile::copy(live, crashed)); });
    KsMp4Layout layout;
    ASSERT_TRUE(layout.read(crashed.toStdString()));
    ASSERT_GE(layout.fragments().size(), 4u);

    // The file may not grow past the middle of the fourth fragment (as a full disk stops it).
    const QString cut = dir.filePath("cut.mp4");
    StopCbk cbk;
    {
        FileSizeLimit limit(rlim_t(layout.fragments()[2].end + 20000));
        record(cut.toStdString(), true, cbk, {}, units(), true);
    }
    EXPECT_EQ(cbk.failures, 1) << "the host hears of the failure";
    ASSERT_EQ(cbk.stops, 1) << "and the recording up to it is kept";
    EXPECT_TRUE(markerWithoutRoom(cut.toStdString()));
    const MediaProbe::File probe = MediaProbe::probe(cut.toStdString());
    int64_t packets = 0;
    for (const auto &s : probe.streams)
        packets += s.packets;
    EXPECT_EQ(size_t(packets), samplesIn(layout, 0, layout.fragments()[2].end));
    EXPECT_NEAR(cbk.seconds, probe.seconds, 0.1);
    EXPECT_EQ(MediaProbe::decode(cut.toStdString()).errors, 0);
}

// Another program takes every free byte while the recording runs: the recording still ends as
// a file that plays, and room is left on the disk to list it.
TEST(KsMp4Finisher, diskFilledByAnotherProgramStillGivesAFinishedFileAndRoomToListIt)
{
    if (!ScopedTmpfs::canMount())
        GTEST_SKIP() << "a disk that really fills up needs root to mount";
    QTemporaryDir dir;
    ScopedTmpfs disk(dir.path(), "size=8m");
    ASSERT_TRUE(disk.mounted());
    const QString path = dir.filePath("recording.mp4");
    StopCbk cbk;
    record(
        path.toStdString(), true, cbk, [&] { ASSERT_TRUE(disk.fill()); }, units(), true);

    EXPECT_EQ(cbk.failures, 1) << "the host hears of the full disk";
    ASSERT_EQ(cbk.stops, 1) << "and the recording up to it is kept";
    EXPECT_TRUE(markerWithoutRoom(path.toStdString()));
    const MediaProbe::Decoded decoded = MediaProbe::decode(path.toStdString());
    EXPECT_EQ(decoded.errors, 0);
    // Every fragment that reached the disk before it filled: the pictures before the key
    // frame at 3.84 s (one every 0.48 s), none given up to make room for the index.
    EXPECT_NEAR(decoded.videoEnd, 3.84, 0.001);
    // The list's journal and its new page take a few pages of 4 KiB.
    EXPECT_GE(QStorageInfo(dir.path()).bytesAvailable(), 256 * 1024);
}
