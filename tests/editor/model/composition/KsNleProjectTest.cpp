/*
 * Builds KsNleProject timelines from clips over FakeFrameSource, then checks the pictures
 * getVideoFrame composes, the JSON node it writes and reads back, and how clips are bound to media
 * by file URL. Clips come from clip(), whose URL holds the start time, so PostFromJsonSyncFs can
 * match one clip by that string; luma reads bytes of plane 0 to tell the sources apart by
 * brightness.
 */
#include "FakeFrameSource.h"
#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsCompTitle.h"
#include "IKsCompTrack.h"
#include "IKsVideoFrame.h"
#include "KsNleProject.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

std::shared_ptr<IKsCompClip> clip(std::shared_ptr<IKsFrameSource> source, int64_t start, int64_t duration)
{
    auto c = IKsCompClip::create();
    const ClipTimes times { start, duration, 0 };
    c->setTimes(&times);
    c->setFileUrl(QStringLiteral("/media/%1.mp4").arg(start));
    c->setSource(std::move(source));
    return c;
}

int luma(const std::shared_ptr<IKsVideoFrame> &f, int x, int y)
{
    // Row y starts at y x linesize[0], the stride rather than the picture width, and x indexes
    // within that row.
    return f->data[0][y * f->linesize[0] + x];
}

} // namespace

TEST(editor_composition_KsNleProject, composesTrackZeroWithTransitionThenTitle)
{
    KsNleProject project;
    std::shared_ptr<IKsVideoFrame> out;
    // -1 with no track, -100 with a track but no clips, and a duration of 0 until clips are set.
    EXPECT_EQ(project.getVideoFrame(0, out), -1);
    auto track = project.insertTrack(0);
    ASSERT_TRUE(track);
    EXPECT_EQ(project.getVideoFrame(0, out), -100);
    EXPECT_EQ(project.getDuration(), 0);

    const VideoFormat format { KsChromaI420, 320, 240, 1, 25 };
    auto a = std::make_shared<FakeFrameSource>(4000000), b = std::make_shared<FakeFrameSource>(4000000);
    a->setLumaBase(100);
    track->setClips({ clip(a, 0, 2000000), clip(b, 3000000, 1000000) });
    project.setVideoFormat(&format);
    // The duration is the last clip's end: 3,000,000 + 1,000,000 µs.
    EXPECT_EQ(project.getDuration(), 4000000);
    EXPECT_EQ(project.getVideoFrame(2500000, out), -1) << "a gap has no picture";

    // The cross-fade covers the first clip's end; at its start the picture is a's.
    auto fade = IKsCompEffect::create();
    fade->setEffType(IKsCompEffect::EffType_RightToLeft);
    // The effect runs from 1 s to 2 s, so 1.5 s is half-way through it.
    const EffectTimes times { 1000000, 1000000 };
    fade->setTimes(&times);
    project.setEffects({ fade });
    ASSERT_EQ(project.getVideoFrame(1500000, out), 0);
    ASSERT_TRUE(out);
    // a's pictures have luma 100 and more, b's first picture 16: the push shows both.
    EXPECT_GE(luma(out, 0, 0), 100);
    EXPECT_EQ(luma(out, 319, 0), 16) << "b slides in from the right";
    // The last clip blends nothing even inside an effect's span.
    const EffectTimes late { 3000000, 1000000 };
    fade->setTimes(&late);
    ASSERT_EQ(project.getVideoFrame(3500000, out), 0);
    // With the effect moved over b's span, both edge columns come from the same picture.
    EXPECT_EQ(luma(out, 319, 0), luma(out, 0, 0));

    auto title = IKsCompTitle::create();
    TitleInfo info;
    info.text = "T";
    info.fontSize = 200;
    title->setTitleInfo(&info);
    project.setTitle(title);
    std::shared_ptr<IKsVideoFrame> titled;
    ASSERT_EQ(project.getVideoFrame(500000, titled), 0);
    ASSERT_TRUE(titled);
    // Only checks that a frame object other than the untitled one comes back once a title is set.
    EXPECT_NE(titled.get(), out.get());
}

TEST(editor_composition_KsNleProject, readsItsNodeAndRefusesOthers)
{
    KsNleProject project;
    project.insertTrack(0)->setClips({ clip(nullptr, 0, 1000000) });
    auto title = IKsCompTitle::create();
    project.setTitle(title);
    QJsonObject node;
    // The written node holds the default frame rate denominator 25 and the one track.
    ASSERT_TRUE(project.getJSONObj(node));
    EXPECT_EQ(node.value("video_fmt").toObject().value("fr_den").toInt(), 25);
    EXPECT_EQ(node.value("tracks").toArray().size(), 1);

    QJsonObject wrong = node;
    wrong.insert("type", "track");
    EXPECT_FALSE(project.fromJSONObj(wrong));
    // A node whose type is track is refused and leaves the project's one track as it was.
    EXPECT_EQ(project.getTrackCount(), 1);

    // Formats out of range are replaced by the defaults; the title stays when the file has none.
    struct Case
    {
        QJsonObject video;
        QJsonObject audio;
        int width;
        int channels;
    };
    // An out-of-range field sends the whole format back to its defaults, width 1280 and 2
    // channels: in the fifth case ch is 1 yet comes back 2 because of the 8-bit samples. Only the
    // first and sixth cases keep width 640, and only the first keeps 1 channel.
    const Case cases[] = {
        { { { "wid", 640 }, { "het", 480 }, { "chroma", 0 }, { "fr_num", 1 }, { "fr_den", 30 } },
          { { "ch", 1 }, { "freq", 48000 }, { "bits", 16 }, { "samplefmt", 1 } }, 640, 1 },
        { { { "wid", 100000 }, { "het", 480 }, { "chroma", 0 }, { "fr_num", 1 }, { "fr_den", 30 } },
          { { "ch", 0 }, { "freq", 48000 } }, 1280, 2 },
        { { { "wid", 641 }, { "het", 480 }, { "fr_num", 1 }, { "fr_den", 30 } }, { { "ch", 2 }, { "freq", 7999 } }, 1280, 2 },
        { { { "wid", 640 }, { "het", 480 }, { "fr_num", 0 }, { "fr_den", 30 } }, { { "ch", 9 }, { "freq", 48000 } }, 1280, 2 },
        // Chroma codes the media sources cannot deliver, and samples other than signed 16-bit.
        { { { "wid", 640 }, { "het", 480 }, { "chroma", 4 }, { "fr_num", 1 }, { "fr_den", 30 } },
          { { "ch", 1 }, { "freq", 48000 }, { "bits", 8 }, { "samplefmt", 1 } }, 1280, 2 },
        { { { "wid", 640 }, { "het", 480 }, { "chroma", 3 }, { "fr_num", 1 }, { "fr_den", 30 } },
          { { "ch", 1 }, { "freq", 48000 }, { "bits", 16 }, { "samplefmt", 3 } }, 640, 2 },
    };
    for (const Case &c : cases) {
        QJsonObject read = node;
        // With the title removed from the node, each read shows that a file without a title keeps
        // the project's current one.
        read.remove("title");
        read.insert("video_fmt", c.video);
        read.insert("audio_fmt", c.audio);
        ASSERT_TRUE(project.fromJSONObj(read));
        EXPECT_EQ(project.videoFormat().wid, c.width);
        EXPECT_EQ(project.audioFormat().ch, c.channels);
        std::shared_ptr<IKsCompTitle> kept;
        project.getTitle(kept);
        EXPECT_EQ(kept, title);
    }
}

TEST(editor_composition_KsNleProject, bindsClipsByFileAndClearsTrackZeroOnly)
{
    KsNleProject project;
    // Both are refused with -1 on a project with no track.
    EXPECT_EQ(project.PostFromJsonSyncFs({}), -1);
    EXPECT_EQ(project.clear(), -1);
    auto first = project.insertTrack(0), second = project.insertTrack(1);
    first->setClips({ clip(nullptr, 0, 1000000), clip(nullptr, 1000000, 1000000) });
    second->setClips({ clip(nullptr, 0, 1000000) });
    EXPECT_FALSE(project.getTrack(2));
    auto media = std::make_shared<FakeFrameSource>(1000000);
    // Returns how many clips were bound: only the clip starting at 1 s has the URL
    // /media/1000000.mp4.
    EXPECT_EQ(project.PostFromJsonSyncFs({ { "/media/1000000.mp4", media } }), 1);
    std::shared_ptr<IKsVideoFrame> out;
    // The clip at 0 has no source, so its time gives no picture.
    EXPECT_EQ(project.getVideoFrame(0, out), -1) << "unbound clip";
    EXPECT_EQ(project.getVideoFrame(1500000, out), 0);
    // clear empties track 0 only: getClips then returns 0 for it and 1 for the second track.
    EXPECT_EQ(project.clear(), 0);
    KsClipList clips;
    EXPECT_EQ(first->getClips(clips), 0);
    EXPECT_EQ(second->getClips(clips), 1);
}
