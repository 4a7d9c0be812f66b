/*
 * Tests the composition clip and track against FakeFrameSource, which records each request it
 * gets, so a test can read back exactly which file times and formats a clip or track asked for.
 * makeClip builds a clip from a project start, a duration and a file start and binds a fake
 * source; fake() casts that source back to read its records. The clip tests cover the time
 * mapping, frame forwarding, the no-source case, thumbnails and JSON. The track tests cover lookup
 * by time, sound split across clips, format propagation, the next clip's first-frame cache and
 * JSON.
 */
#include "FakeFrameSource.h"

#include <IKsCompClip.h>
#include <IKsCompTrack.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

#include <gtest/gtest.h>

namespace {

// The times go into ClipTimes as proj_start, duration, file_start, in microseconds; each call gets
// its own fake source unless one is passed.
std::shared_ptr<IKsCompClip> makeClip(int64_t projStart, int64_t duration, int64_t fileStart,
    std::shared_ptr<IKsFrameSource> source = std::make_shared<FakeFrameSource>())
{
    std::shared_ptr<IKsCompClip> clip = IKsCompClip::create();
    const ClipTimes times { projStart, duration, fileStart };
    clip->setTimes(&times);
    clip->setSource(source);
    return clip;
}

// Valid only for clips whose source really is a FakeFrameSource, as it is for a clip made by
// makeClip with its default source.
FakeFrameSource &fake(const std::shared_ptr<IKsCompClip> &clip)
{
    return static_cast<FakeFrameSource &>(*clip->getSource());
}

} // namespace

// The clip covers the half-open span [1000000, 3000000): compareTime gives -1 before it, 0 inside
// and 1 from its end on, and toFileTime maps t to t - 1000000 + 500000 even outside the span, so
// 999999 gives 499999 and 3000000 gives 2500000.
TEST(editor_model_ClipTest, TimesPlaceTheClipOnTheTimeLine)
{
    std::shared_ptr<IKsCompClip> clip = makeClip(1000000, 2000000, 500000);
    struct Case
    {
        int64_t t;
        int compare;
        int64_t fileTime;
    };
    const Case cases[] = {
        { 999999, -1, 499999 },
        { 1000000, 0, 500000 },
        { 2999999, 0, 2499999 },
        { 3000000, 1, 2500000 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(clip->compareTime(c.t), c.compare) << c.t;
        EXPECT_EQ(clip->containsTime(c.t), c.compare == 0) << c.t;
        EXPECT_EQ(clip->toFileTime(c.t), c.fileTime) << c.t;
    }
}

TEST(editor_model_ClipTest, FramesComeFromTheSourceAtFileTime)
{
    std::shared_ptr<IKsCompClip> clip = makeClip(1000000, 2000000, 500000);
    std::shared_ptr<IKsVideoFrame> picture;
    std::shared_ptr<IKsAudioFrame> sound;
    EXPECT_EQ(clip->getVideoFrame(1500000, picture), 0);
    EXPECT_EQ(clip->getAudioFrame(1200000, 40000, sound), 0);
    EXPECT_EQ(clip->getFirstFrame(picture), 0);
    // 1500000 maps to 1500000 - 1000000 + 500000 = 1000000; getFirstFrame then asks for file_start
    // itself.
    EXPECT_EQ(fake(clip).videoTimes, (std::vector<int64_t> { 1000000, 500000 }));
    ASSERT_EQ(fake(clip).audioRequests.size(), 1u);
    // The sound request moves to file time the same way (1200000 to 700000) and keeps its 40000
    // duration.
    EXPECT_EQ(fake(clip).audioRequests[0], std::make_pair(int64_t(700000), int64_t(40000)));

    // The source's errors pass through unchanged.
    fake(clip).result = -7;
    EXPECT_EQ(clip->getVideoFrame(1500000, picture), -7);

    // Last frame before t: only for a t after the clip's end.
    fake(clip).result = 0;
    fake(clip).videoTimes.clear();
    // The end itself is refused with -1; at 3000001 the frame asked for is the clip's last instant
    // 2999999, file time 2499999.
    EXPECT_EQ(clip->getLastFrameBefore(3000000, picture), -1);
    EXPECT_EQ(clip->getLastFrameBefore(3000001, picture), 0);
    EXPECT_EQ(fake(clip).videoTimes, (std::vector<int64_t> { 2499999 }));
}

TEST(editor_model_ClipTest, WithoutSourceEverythingFailsQuietly)
{
    // With no source and default times, each frame request returns -1, while the format, thumbnail
    // and time calls return 0 and leave their outputs alone: images keeps its one entry, and null
    // pointers are accepted.
    std::shared_ptr<IKsCompClip> clip = IKsCompClip::create();
    std::shared_ptr<IKsVideoFrame> picture;
    std::shared_ptr<IKsAudioFrame> sound;
    EXPECT_EQ(clip->getVideoFrame(0, picture), -1);
    EXPECT_EQ(clip->getAudioFrame(0, 40000, sound), -1);
    EXPECT_EQ(clip->getFirstFrame(picture), -1);
    EXPECT_EQ(clip->getLastFrameBefore(10, picture), -1);
    const VideoFormat format;
    EXPECT_EQ(clip->setVideoFormat(&format), 0);
    QVector<QImage> images { QImage(2, 2, QImage::Format_RGB32) };
    EXPECT_EQ(clip->getThumbnails(4, &images), 0);
    EXPECT_EQ(images.size(), 1);
    EXPECT_EQ(clip->getTimes(nullptr), 0);
    EXPECT_EQ(clip->setTimes(nullptr), 0);
}

TEST(editor_model_ClipTest, ThumbnailsSpreadOverTheStretch)
{
    // The file stretch starts at 2000000 and lasts 10000000, so 4 thumbnails step 10000000 / 4 =
    // 2500000 from the file start: 2000000, 4500000, 7000000, 9500000.
    std::shared_ptr<IKsCompClip> clip = makeClip(0, 10000000, 2000000);
    QVector<QImage> images;
    EXPECT_EQ(clip->getThumbnails(4, &images), 4);
    EXPECT_EQ(fake(clip).videoTimes, (std::vector<int64_t> { 2000000, 4500000, 7000000, 9500000 }));
    ASSERT_EQ(images.size(), 4);
    // The fake's 150 x 90 pictures come back as 160 x 90 images.
    EXPECT_EQ(images.at(3).size(), QSize(160, 90));
    // Each picture of the row is the source's at its time (blue = time in ms % 256).
    EXPECT_EQ(qBlue(images.at(1).pixel(80, 45)), 4500 % 256);
    // A count of 0 gives no thumbnails and returns 0.
    EXPECT_EQ(clip->getThumbnails(0, &images), 0);
}

TEST(editor_model_ClipTest, JsonRoundTripAndLenientReading)
{
    std::shared_ptr<IKsCompClip> clip = makeClip(1000000, 2000000, 500000);
    clip->setFileUrl(QStringLiteral("/home/teacher/Documents/lesson one.mp4"));
    QJsonObject node;
    ASSERT_TRUE(clip->getJSONObj(node));
    EXPECT_EQ(node.value("type").toString(), "clip");
    EXPECT_EQ(node.value("version").toString(), "1.0");
    EXPECT_EQ(node.value("src_type").toString(), "fileurl");

    std::shared_ptr<IKsCompClip> read = IKsCompClip::create();
    // Reading restores the times and the URL but leaves the source null.
    ASSERT_TRUE(read->fromJSONObj(node));
    ClipTimes times;
    read->getTimes(&times);
    EXPECT_EQ(times.proj_start, 1000000);
    EXPECT_EQ(times.duration, 2000000);
    EXPECT_EQ(times.file_start, 500000);
    EXPECT_EQ(read->getFileUrl(), clip->getFileUrl());
    EXPECT_EQ(read->getSource(), nullptr);

    // A fractional proj_start is truncated (1234.9 to 1234), and an unknown src_type only drops
    // the URL; neither makes reading fail.
    node.insert("proj_start", 1234.9);
    node.insert("src_type", "other");
    std::shared_ptr<IKsCompClip> lenient = IKsCompClip::create();
    ASSERT_TRUE(lenient->fromJSONObj(node));
    lenient->getTimes(&times);
    EXPECT_EQ(times.proj_start, 1234);
    EXPECT_TRUE(lenient->getFileUrl().isEmpty());

    // A node of another type is refused and leaves proj_start at its default of 0.
    node.insert("type", "track");
    std::shared_ptr<IKsCompClip> refused = IKsCompClip::create();
    EXPECT_FALSE(refused->fromJSONObj(node));
    refused->getTimes(&times);
    EXPECT_EQ(times.proj_start, 0);
}

TEST(editor_model_TrackTest, TheFirstClipContainingTheTimeAnswers)
{
    std::shared_ptr<IKsCompTrack> track = IKsCompTrack::create();
    std::shared_ptr<IKsVideoFrame> picture;
    std::shared_ptr<IKsAudioFrame> sound;
    // An empty track answers video and sound with different errors, -100 and -1.
    EXPECT_EQ(track->getVideoFrame(0, picture), -100);
    EXPECT_EQ(track->getAudioFrame(0, 40000, sound), -1);

    // a covers [0, 1000000), b covers [1000000, 2000000) from file 5000000, and overlapping covers
    // [1500000, 2500000) from file 9000000.
    const auto a = makeClip(0, 1000000, 0);
    const auto b = makeClip(1000000, 1000000, 5000000);
    const auto overlapping = makeClip(1500000, 1000000, 9000000);
    track->setClips({ a, b, overlapping });
    // The duration is the end of overlapping, 1500000 + 1000000.
    EXPECT_EQ(track->getDuration(), 2500000);

    struct Case
    {
        int64_t t;
        std::shared_ptr<IKsCompClip> clip;
    };
    const Case cases[] = {
        { 0, a },
        { 999999, a },
        { 1000000, b }, // a clip's end belongs to the next one
        { 1600000, b }, // overlap: the first in list order
        { 2100000, overlapping },
        { 2500000, nullptr },
        { -1, nullptr },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(track->getClipAt(c.t), c.clip) << c.t;
        // A time outside every clip gives -1 from getVideoFrame, not the empty track's -100.
        EXPECT_EQ(track->getVideoFrame(c.t, picture), c.clip ? 0 : -1) << c.t;
    }
    // Only b's two cases reach b: 1000000 and 1600000 map to 5000000 and 5600000.
    EXPECT_EQ(fake(b).videoTimes, (std::vector<int64_t> { 5000000, 5600000 }));

    // The 40000 µs request at 1990000 has its first 10000 µs in b. The other 30000 come from
    // 2000000 in overlapping, at file time 2000000 - 1500000 + 9000000 = 9500000.
    EXPECT_EQ(track->getAudioFrame(1990000, 40000, sound), 0);
    // Sound running past the clip's end comes from the clip that follows, each from its file.
    using Request = std::pair<int64_t, int64_t>;
    EXPECT_EQ(fake(b).audioRequests, std::vector<Request>({ { 5990000, 10000 } }));
    EXPECT_EQ(fake(overlapping).audioRequests, std::vector<Request>({ { 9500000, 30000 } }));

    // The duration is the end of the last clip in the list, not the latest end.
    track->setClips({ overlapping, a });
    // Here the last clip is a, ending at 1000000, although overlapping ends later.
    EXPECT_EQ(track->getDuration(), 1000000);
    track->setClips({});
    EXPECT_EQ(track->getDuration(), 0);
}

TEST(editor_model_TrackTest, FormatsReachEveryClip)
{
    std::shared_ptr<IKsCompTrack> track = IKsCompTrack::create();
    const auto a = makeClip(0, 1000000, 0);
    const auto b = makeClip(1000000, 1000000, 0);
    track->setClips({ a, b });
    // The fake records the width of each video format and the rate of each sound format, so 640 in
    // a and 48000 in b show the calls reached the clips.
    const VideoFormat video { KsChromaI420, 640, 360, 1, 25 };
    const AudioFormat audio { 2, 48000, 16, 1 };
    EXPECT_EQ(track->setVideoFormat(&video), 0);
    EXPECT_EQ(track->setAudioFormat(&audio), 0);
    EXPECT_EQ(fake(a).videoFormats, std::vector<int> { 640 });
    EXPECT_EQ(fake(b).audioFormats, std::vector<int> { 48000 });
}

TEST(editor_model_TrackTest, NextClipFirstFrameIsDecodedOncePerClipAndFileStart)
{
    std::shared_ptr<IKsCompTrack> track = IKsCompTrack::create();
    const auto a = makeClip(0, 1000000, 0);
    const auto b = makeClip(1000000, 1000000, 3000000);
    track->setClips({ a, b });

    std::shared_ptr<IKsVideoFrame> first, second;
    // Both times fall in a, whose next clip is b. b's first frame at its file start 3000000 is
    // decoded on the first call, and the same frame object is handed out on the second.
    EXPECT_EQ(track->getNextClipFirstFrame(900000, first), 0);
    EXPECT_EQ(track->getNextClipFirstFrame(950000, second), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(fake(b).videoTimes, std::vector<int64_t> { 3000000 });

    // A cut moves the clip's file_start: the cached picture is no longer its first.
    b->setFileRange(4000000, 1000000);
    // The refetch asks for the new file start, 4000000, and yields a different frame.
    EXPECT_EQ(track->getNextClipFirstFrame(950000, second), 0);
    EXPECT_EQ(fake(b).videoTimes, (std::vector<int64_t> { 3000000, 4000000 }));
    EXPECT_NE(first, second);

    // In the last clip there is no next one: the output stays as it was.
    std::shared_ptr<IKsVideoFrame> untouched = second;
    // 1500000 lies in b, the last clip.
    track->getNextClipFirstFrame(1500000, untouched);
    EXPECT_EQ(untouched, second);
    // ...and the cache was emptied: the next transition fetches again.
    track->getNextClipFirstFrame(950000, second);
    // Three fetches in all: 3000000, 4000000 and this one after the clear.
    EXPECT_EQ(fake(b).videoTimes.size(), 3u);

    // A new format empties the cache too.
    const VideoFormat video;
    track->setVideoFormat(&video);
    track->getNextClipFirstFrame(950000, second);
    EXPECT_EQ(fake(b).videoTimes.size(), 4u);
}

TEST(editor_model_TrackTest, JsonRoundTrip)
{
    std::shared_ptr<IKsCompTrack> track = IKsCompTrack::create();
    const auto a = makeClip(0, 1000000, 0);
    a->setFileUrl("/a.mp4");
    const auto b = makeClip(1000000, 1500000, 200000);
    b->setFileUrl("/b.mp4");
    track->setClips({ a, b });
    QJsonObject node;
    ASSERT_TRUE(track->getJSONObj(node));
    EXPECT_EQ(node.value("type").toString(), "track");
    ASSERT_EQ(node.value("clips").toArray().size(), 2);

    std::shared_ptr<IKsCompTrack> read = IKsCompTrack::create();
    ASSERT_TRUE(read->fromJSONObj(node));
    // The read track's duration 2500000 is b's end, 1000000 + 1500000, so the clips' times came
    // back in order.
    EXPECT_EQ(read->getDuration(), 2500000);
    KsClipList clips;
    ASSERT_EQ(read->getClips(clips), 2);
    EXPECT_EQ(clips.at(1)->getFileUrl(), "/b.mp4");

    // A node typed as a clip is refused and leaves the new track with no clips.
    node.insert("type", "clip");
    std::shared_ptr<IKsCompTrack> refused = IKsCompTrack::create();
    EXPECT_FALSE(refused->fromJSONObj(node));
    EXPECT_EQ(refused->getClips(clips), 0);
}
