/*
 * Runs whole exports and checks the files they produce. Media are generated with ffmpeg, opened
 * through IKsMediafeed and placed as clips in an IKsNleProject; the export_e2e fixture adds an
 * alpha fade and a title. runExport drives an IKsFsEncoder until its stop callback, while an
 * optional tick edits the project on the test thread. ffprobe and ffmpeg then read the outputs:
 * export_e2e checks formats, frame count, the fade mix, the title's place, error events and edits
 * during an export. export_cut_sound checks the sound at a cut sample by sample and after
 * encoding, and export_sync checks that picture and sound onsets keep their relation.
 */
#include "../CutTones.h"
#include "ExportCallback.h"
#include "FfTools.h"
#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsCompTitle.h"
#include "IKsCompTrack.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "KsFrameFormats.h"
#include "MediaFixtures.h"
#include "Releaser.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Its flags are set from the open thread and polled on the test thread, hence atomics.
class OpenWaiter : public IKsMediafeed::ICallBack
{
public:
    void error(int, const char *) override { }
    void onStoped(bool good) override
    {
        ok = good;
        done = true;
    }
    void onProgress(int, int) override { }
    std::atomic<bool> done { false };
    std::atomic<bool> ok { false };
};

std::shared_ptr<IKsMediafeed> openMedia(const QString &path)
{
    auto feed = IKsMediafeed::create();
    const VideoFormat video;
    const AudioFormat audio;
    feed->setVideoFormat(&video);
    feed->setAudioFormat(&audio);
    OpenWaiter waiter;
    if (feed->open(QFile::encodeName(path).constData(), &waiter) != 0)
        return nullptr;
    // Waits up to 30 s; on a timeout ok stays false and the feed is dropped.
    QTest::qWaitFor([&] { return waiter.done.load(); }, 30000);
    feed->stop(); // joins the open thread before the waiter goes
    return waiter.ok ? feed : nullptr;
}

std::shared_ptr<IKsCompClip> clip(
    std::shared_ptr<IKsFrameSource> source, const QString &url, int64_t start, int64_t duration)
{
    auto c = IKsCompClip::create();
    // File start 0: each clip plays its file from the beginning.
    const ClipTimes times { start, duration, 0 };
    c->setTimes(&times);
    c->setFileUrl(url);
    c->setSource(std::move(source));
    return c;
}

EncodeFormats exportFormats()
{
    // Size, rate and channels match the 1280 x 720, 25 fps stereo values the tests probe in the
    // output.
    EncodeFormats f;
    f.width = kWidth;
    f.height = kHeight;
    f.frameRate = 25;
    f.videoBitRate = 4000;
    f.channels = 2;
    f.sampleRate = 48000;
    f.audioBitRate = 128;
    return f;
}

// Runs one export to its end; the events it reported. onTick runs on this thread while it works.
std::vector<QString> runExport(
    std::shared_ptr<IKsNleProject> project, const QString &path, const std::function<void()> &onTick = {})
{
    // cbk lives in this frame; encoder->stop() is called before it goes out of scope. A failed
    // start returns the single event "not started".
    ExportCallback cbk;
    std::unique_ptr<IKsFsEncoder, Releaser> encoder(IKsFsEncoder::create());
    encoder->setCallBack(&cbk);
    encoder->setFrameSource(project);
    encoder->setFormats(exportFormats());
    encoder->setOutputPath(path);
    if (encoder->start() != 0)
        return { "not started" };
    // onTick runs inside the wait predicate, so edits come from this thread between rounds of
    // event processing; the wait gives up after 300 s.
    QTest::qWaitFor(
        [&] {
            if (onTick)
                onTick();
            return cbk.stopped.load();
        },
        300000);
    encoder->stop();
    return cbk.eventsCopy();
}

QString artefactDir()
{
    // The directory sits next to the executable rather than in a temporary directory, so the files
    // stay for inspection after the run.
    const QString dir = QCoreApplication::applicationDirPath() + "/../test-artefacts/export_e2e";
    QDir().mkpath(dir);
    return dir;
}

void keep(const QByteArray &rgb, const QString &name)
{
    // rgb holds packed 3-byte pixels, so each row is kWidth × 3 bytes.
    QImage(reinterpret_cast<const uchar *>(rgb.constData()), kWidth, kHeight, kWidth * 3, QImage::Format_RGB888)
        .save(artefactDir() + "/" + name + ".png");
}

} // namespace

class export_e2e : public ::testing::Test
{
protected:
    // A is 4 s at the export's size and rate with a 48 kHz tone; B is 3 s at 640 x 480, 15 fps and
    // 44.1 kHz, so B's pictures and sound differ from the output formats. With s_ok false, each
    // test fails in SetUp.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_a = s_dir->filePath("A.mp4");
        s_b = s_dir->filePath("B.mp4");
        s_ok = FfTools::ffmpeg({ "-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=4", "-f", "lavfi", "-i",
                   "sine=frequency=440:sample_rate=48000:duration=4", "-c:v", "libx264", "-g", "12", "-pix_fmt",
                   "yuv420p", "-c:a", "aac", s_a })
            && FfTools::ffmpeg({ "-f", "lavfi", "-i", "testsrc=s=640x480:r=15:d=3", "-f", "lavfi", "-i",
                "sine=frequency=660:sample_rate=44100:duration=3", "-c:v", "libx264", "-g", "12", "-pix_fmt", "yuv420p",
                "-c:a", "aac", s_b });
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_ok) << "fixtures not made";
        m_a = openMedia(s_a);
        m_b = openMedia(s_b);
        ASSERT_TRUE(m_a && m_b);
        // A plays from 0 to 4 s and B from 4 to 7 s, 7 s in all. The fade's times are 3000000 and
        // 1000000, the stretch the check at 3.48 s relies on.
        m_project = IKsNleProject::create();
        m_track = m_project->insertTrack(0);
        m_track->setClips({ clip(m_a, s_a, 0, 4000000), clip(m_b, s_b, 4000000, 3000000) });
        m_fade = IKsCompEffect::create();
        m_fade->setEffType(IKsCompEffect::EffType_Alpha);
        const EffectTimes fade { 3000000, 1000000 };
        m_fade->setTimes(&fade);
        m_project->setEffects({ m_fade });
    }

    void addTitle()
    {
        auto title = IKsCompTitle::create();
        TitleInfo info;
        info.text = QStringLiteral("标题 Title");
        info.fontColor = QColor(255, 0, 0);
        info.fontSize = 48;
        title->setTitleInfo(&info);
        m_project->setTitle(title);
    }

    static QTemporaryDir *s_dir;
    static QString s_a, s_b;
    static bool s_ok;
    std::shared_ptr<IKsMediafeed> m_a, m_b;
    std::shared_ptr<IKsNleProject> m_project;
    std::shared_ptr<IKsCompTrack> m_track;
    std::shared_ptr<IKsCompEffect> m_fade;
};

QTemporaryDir *export_e2e::s_dir = nullptr;
QString export_e2e::s_a, export_e2e::s_b;
bool export_e2e::s_ok = false;

TEST_F(export_e2e, twoClipsWithCrossFadeAndTitle)
{
    QTemporaryDir out;
    const QString titled = out.filePath("titled.mp4"), plain = out.filePath("plain.mp4");
    // The same project is exported twice, first without and then with the title, so their frames
    // differ only by the title.
    ASSERT_EQ(runExport(m_project, plain), std::vector<QString>({ "stopped" }));
    addTitle();
    ASSERT_EQ(runExport(m_project, titled), std::vector<QString>({ "stopped" }));
    QFile::remove(artefactDir() + "/export.mp4");
    QFile::copy(titled, artefactDir() + "/export.mp4");

    EXPECT_EQ(FfTools::probe(titled, "v", "stream=codec_name,width,height,r_frame_rate"),
        QStringLiteral("h264\n1280\n720\n25/1"));
    EXPECT_EQ(FfTools::probe(titled, "a", "stream=codec_name,sample_rate,channels"), QStringLiteral("aac\n48000\n2"));
    // 7 s at 25 fps gives 175 frames; the 0.04 s tolerance is one frame.
    EXPECT_EQ(FfTools::probe(titled, "v", "stream=nb_frames"), QStringLiteral("175"));
    const double videoDuration = FfTools::probe(titled, "v", "stream=duration").toDouble();
    const double audioDuration = FfTools::probe(titled, "a", "stream=duration").toDouble();
    EXPECT_NEAR(videoDuration, 7.0, 0.04);
    EXPECT_NEAR(audioDuration, videoDuration, 0.025);
    EXPECT_NEAR(FfTools::probe(titled, "v", "stream=start_time").toDouble(),
        FfTools::probe(titled, "a", "stream=start_time").toDouble(), 0.025);

    // 3.48 s: the fade mixes A's running picture with B's first one, pillarboxed. Above the title.
    const QByteArray mixed = FfTools::rgbFrame(titled, 87, kWidth, kHeight);
    const QByteArray a = FfTools::rgbFrame(s_a, 87, kWidth, kHeight);
    // B's 640 x 480 first frame is scaled to 960 x 720 and padded by 160 pixels on each side to
    // fill 1280 x 720.
    const QByteArray b = FfTools::rgbFrame(s_b, 0, kWidth, kHeight, "scale=960:720,pad=1280:720:160:0");
    ASSERT_FALSE(mixed.isEmpty() || a.isEmpty() || b.isEmpty());
    keep(mixed, "fade_3.48s");
    keep(a, "A_3.48s");
    keep(b, "B_first");
    const double toA = FfTools::psnr(mixed, a, kWidth, 0, 600), toB = FfTools::psnr(mixed, b, kWidth, 0, 600);
    const double apart = FfTools::psnr(a, b, kWidth, 0, 600);
    // A mix must be at least 4 dB closer to each picture than A and B are to each other; a hard
    // cut to either picture would fail on the other side.
    EXPECT_GE(toA, apart + 4) << toA << " " << apart;
    EXPECT_GE(toB, apart + 4) << toB << " " << apart;

    // 6.5 s: the title is the only large difference, in one box at the bottom right.
    const QByteArray withTitle = FfTools::rgbFrame(titled, 162, kWidth, kHeight);
    const QByteArray without = FfTools::rgbFrame(plain, 162, kWidth, kHeight);
    ASSERT_FALSE(withTitle.isEmpty() || without.isEmpty());
    keep(withTitle, "title_6.5s");
    // The box bounds each pixel where any channel differs by more than 64; x1 and y1 stay -1 when
    // none does.
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const int i = (y * kWidth + x) * 3 + c;
                if (std::abs(int(uint8_t(withTitle[i])) - int(uint8_t(without[i]))) > 64) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
    ASSERT_GE(x1, 0) << "no title drawn";
    // The box must end 33 to 38 pixels from the right edge and 33 to 45 from the bottom, and it
    // must start in the lower right quarter.
    EXPECT_GE(kWidth - 1 - x1, 33);
    EXPECT_LE(kWidth - 1 - x1, 38);
    EXPECT_GE(kHeight - 1 - y1, 33);
    EXPECT_LE(kHeight - 1 - y1, 45);
    EXPECT_GT(x0, kWidth / 2);
    EXPECT_GT(y0, kHeight / 2);
}

TEST_F(export_e2e, unwritableTargetAndUnboundClipReportAnError)
{
    QTemporaryDir out;
    QFile regular(out.filePath("file"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    // Creating out.mp4 under a regular file fails with ENOTDIR, reported as a file error, then a
    // general error, then the stop.
    const std::vector<QString> below = runExport(m_project, out.filePath("file/out.mp4"));
    ASSERT_EQ(below.size(), 3u);
    EXPECT_EQ(below[0], QStringLiteral("file errno %1").arg(ENOTDIR));
    EXPECT_TRUE(below[1].startsWith("error"));
    EXPECT_EQ(below[2], "stopped");

    // The middle clip has no source, so the export reports the project time where it starts,
    // 1000000, then error -1, then stops.
    m_track->setClips({ clip(m_a, s_a, 0, 1000000), clip(nullptr, "missing.mp4", 1000000, 1000000),
        clip(m_b, s_b, 2000000, 1000000) });
    const std::vector<QString> unbound = runExport(m_project, out.filePath("unbound.mp4"));
    EXPECT_EQ(unbound, std::vector<QString>({ "source at 1000000", "error -1", "stopped" }));
}

// The GUI thread changes clips, the transition and the title every few milliseconds while
// the export composes: no deadlock, no torn reads (run under ThreadSanitizer).
TEST_F(export_e2e, clipEditsDuringAnExport)
{
    addTitle();
    std::shared_ptr<IKsCompTitle> title;
    m_project->getTitle(title);
    KsClipList clips;
    m_track->getClips(clips);
    QTemporaryDir out;
    int tick = 0;
    QElapsedTimer sinceEdit;
    sinceEdit.start();
    const std::vector<QString> events = runExport(m_project, out.filePath("edited.mp4"), [&] {
        if (sinceEdit.elapsed() < 3)
            return;
        sinceEdit.restart();
        ++tick;
        // Under the project lock the fade's times alternate between (3000000, 1000000) and
        // (2500000, 1500000), and B's file start cycles through 0, 100000 and 200000; the title
        // text changes after the unlock.
        m_project->lock();
        const EffectTimes fade { 3000000 - (tick % 2) * 500000, 1000000 + (tick % 2) * 500000 };
        m_fade->setTimes(&fade);
        const ClipTimes times { 4000000, 3000000, (tick % 3) * 100000 };
        clips[1]->setTimes(&times);
        m_track->setClips(clips);
        m_project->unlock();
        TitleInfo info;
        title->getTitleInfo(&info);
        info.text = QStringLiteral("edit %1").arg(tick);
        title->setTitleInfo(&info);
    });
    EXPECT_EQ(events, std::vector<QString>({ "stopped" }));
    // More than 10 edits show the ticks overlapped the export. The frame count stays 175 because
    // the clips' project times never change.
    EXPECT_GT(tick, 10);
    EXPECT_EQ(FfTools::probe(out.filePath("edited.mp4"), "v", "stream=nb_frames"), QStringLiteral("175"));
}

namespace {

// Channel 0 of 16-bit stereo, from sample first for count samples (0 outside).
std::vector<int> leftChannel(const QByteArray &pcm, int64_t first, int64_t count)
{
    // Samples are interleaved left, right, so left sample k is int16 number 2k; positions outside
    // the data read as 0.
    std::vector<int> out(size_t(count), 0);
    const auto *samples = reinterpret_cast<const int16_t *>(pcm.constData());
    const int64_t total = pcm.size() / CutTones::kBytesPerSample;
    for (int64_t i = 0; i < count; ++i)
        if (first + i >= 0 && first + i < total)
            out[size_t(i)] = samples[2 * (first + i)];
    return out;
}

// The shift (in samples, within ±range) that best lays decoded over expected around sample at.
int64_t bestLag(const QByteArray &decoded, const QByteArray &expected, int64_t at, int64_t length, int64_t range)
{
    const std::vector<int> want = leftChannel(expected, at, length);
    // got starts range samples early and is 2 × range longer, so got[i + lag + range] is decoded
    // sample at + i + lag for each lag in ±range.
    const std::vector<int> got = leftChannel(decoded, at - range, length + 2 * range);
    int64_t best = 0;
    double bestError = -1;
    for (int64_t lag = -range; lag <= range; ++lag) {
        double error = 0;
        for (int64_t i = 0; i < length; ++i) {
            const double d = got[size_t(i + lag + range)] - want[size_t(i)];
            error += d * d;
        }
        // The strict < keeps the most negative lag among equal errors.
        if (bestError < 0 || error < bestError)
            bestError = error, best = lag;
    }
    return best;
}

// The largest sample difference over [from, to) once decoded is shifted by lag.
int largestDifference(const QByteArray &decoded, const QByteArray &expected, int64_t from, int64_t to, int64_t lag)
{
    const std::vector<int> want = leftChannel(expected, from, to - from);
    // A positive lag reads decoded later than expected, with the same sign as bestLag's result.
    const std::vector<int> got = leftChannel(decoded, from + lag, to - from);
    int largest = 0;
    for (size_t i = 0; i < want.size(); ++i)
        largest = std::max(largest, std::abs(got[i] - want[i]));
    return largest;
}

class export_cut_sound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(CutTones::sourceA().isEmpty() || CutTones::sourceB().isEmpty()) << "fixtures not made";
        m_a = openMedia(CutTones::sourceA());
        m_b = openMedia(CutTones::sourceB());
        ASSERT_TRUE(m_a && m_b);
    }

    std::shared_ptr<IKsMediafeed> m_a, m_b;
};

} // namespace

// Every sample of the joined sound is the source's own, at cuts inside a sound chunk, on whole
// and on fractional milliseconds, and on a chunk boundary.
TEST_F(export_cut_sound, theProjectSoundsEachClipsOwnSamples)
{
    // 1013000 falls 13 ms into a 40 ms chunk, and 1012345 is neither a whole millisecond nor a
    // whole sample (48592.56 samples). 1040000 starts chunk 26, and the last cut uses B from 21
    // µs.
    const CutTones::Cut cuts[] = {
        { 1013000, 517000, 1500000 },
        { 1012345, 517777, 1500000 },
        { 1040000, 300000, 1000000 },
        { 1999979, 21, 1000000 },
    };
    for (const CutTones::Cut &cut : cuts) {
        auto project = CutTones::project(m_a, m_b, cut);
        const QByteArray expected = CutTones::expected(cut);
        const QByteArray composed = CutTones::composed(*project, cut.cutUs + cut.durationB);
        // composed's last chunk can run past the end, so only the expected prefix is compared.
        ASSERT_GE(composed.size(), expected.size()) << cut.cutUs;
        EXPECT_EQ(CutTones::firstDifference(composed.left(expected.size()), expected), -1)
            << "cut at " << cut.cutUs << " us, sample " << cut.cutUs * CutTones::kRate / 1000000;
    }
}

// The exported file's sound joins the two tones at the cut: no gap, no slip, no click.
TEST_F(export_cut_sound, theExportedSoundJoinsAtTheCut)
{
    const CutTones::Cut cut { 1013000, 517000, 1500000 };
    QTemporaryDir out;
    const QString path = out.filePath("cut.mp4");
    ASSERT_EQ(runExport(CutTones::project(m_a, m_b, cut), path), std::vector<QString>({ "stopped" }));
    QFile::remove(artefactDir() + "/cut.mp4");
    QFile::copy(path, artefactDir() + "/cut.mp4");
    const QByteArray decoded = MediaFixtures::ffmpegPcm(path, CutTones::kRate, QStringLiteral("s16le"));
    const QByteArray expected = CutTones::expected(cut);
    ASSERT_GE(decoded.size(), expected.size() - 2048 * CutTones::kBytesPerSample);

    // For this cut, 1013000 × 48000 / 10^6 = 48624.
    const int64_t cutSample = cut.cutUs * CutTones::kRate / 1000000;
    const int64_t second = CutTones::kRate;
    // The same shift before and after the cut: B follows A without a sample lost or added.
    const int64_t lagA = bestLag(decoded, expected, cutSample - second / 2, second / 10, second / 20);
    const int64_t lagB = bestLag(decoded, expected, cutSample + second / 5, second / 10, second / 20);
    EXPECT_EQ(lagA, lagB);
    // The tones are 3277 high; the codec's own error stays far below a gap's or a slip's.
    const int64_t from = cutSample - second / 10, to = cutSample + second / 10;
    // Within 0.1 s of the cut the error must stay under 400; inside A alone, from 0.1 s to 10 ms
    // before the cut, it must stay under 150.
    EXPECT_LT(largestDifference(decoded, expected, from, to, lagA), 400) << "lag " << lagA;
    EXPECT_LT(largestDifference(decoded, expected, second / 10, cutSample - second / 100, lagA), 150);
}

namespace {

// When a file shows light and sound first, in seconds from its start: the presentation time of
// the first bright picture and of the first loud sample.
struct Onsets
{
    double picture = -1;
    double sound = -1;
};

Onsets onsetsOf(const QString &file)
{
    Onsets found;
    const QStringList times = QString::fromUtf8(
        FfTools::run(QStringLiteral("ffprobe"),
            { "-v", "error", "-select_streams", "v", "-show_entries", "frame=pts_time", "-of", "csv=p=0", file }))
                                  .split('\n', Qt::SkipEmptyParts);
    const QByteArray gray = FfTools::run(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-loglevel", "error", "-i", file, "-vf", "scale=8:8", "-f", "rawvideo", "-pix_fmt", "gray",
            "-" });
    // Each decoded picture is 8 × 8 gray, 64 bytes, and byte 27 is row 3, column 3. The i-th
    // picture is paired with the i-th pts from ffprobe.
    for (int i = 0; i * 64 + 64 <= gray.size() && i < times.size(); ++i) {
        if (uint8_t(gray[i * 64 + 27]) > 128) {
            found.picture = times.at(i).toDouble();
            break;
        }
    }
    const QByteArray pcm = MediaFixtures::ffmpegPcm(file, 48000, QStringLiteral("s16le"));
    const double start = FfTools::probe(file, "a", "stream=start_time").toDouble();
    const auto *samples = reinterpret_cast<const int16_t *>(pcm.constData());
    for (int i = 0; i < pcm.size() / 4; ++i) {
        // Left samples above 3000 count as loud; the sample index is offset by the audio stream's
        // start_time to give a presentation time.
        if (std::abs(samples[2 * i]) > 3000) {
            found.sound = start + i / 48000.0;
            break;
        }
    }
    return found;
}

} // namespace

// Sound and pictures keep their relation through an export: a source whose light and sound come
// on together at 1.2 s gives an export where they still do, within 5 ms.
TEST(export_sync, soundAndPicturesStayTogether)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("sync.mp4");
    ASSERT_TRUE(FfTools::ffmpeg({ "-f", "lavfi", "-i",
        "color=c=black:s=320x180:r=25:d=3,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='gte(t,1.2)'", "-f",
        "lavfi", "-i", "aevalsrc='if(gte(t,1.2),0.5*sin(2*PI*1000*t),0)':s=48000:d=3", "-c:v", "libx264", "-pix_fmt",
        "yuv420p", "-c:a", "aac", "-ac", "2", source }));
    // The measure is checked on the source first: its picture must come on at 1.2 s within 1 ms
    // and its sound within 3 ms.
    const Onsets original = onsetsOf(source);
    ASSERT_NEAR(original.picture, 1.2, 0.001);
    ASSERT_NEAR(original.sound, 1.2, 0.003);

    const std::shared_ptr<IKsMediafeed> feed = openMedia(source);
    ASSERT_TRUE(feed);
    auto project = IKsNleProject::create();
    project->insertTrack(0)->setClips({ clip(feed, source, 0, 3000000) });
    const QString exported = dir.filePath("exported.mp4");
    ASSERT_EQ(runExport(project, exported), std::vector<QString>({ "stopped" }));
    const Onsets after = onsetsOf(exported);
    EXPECT_NEAR(after.picture, 1.2, 0.001);
    EXPECT_NEAR(after.sound - after.picture, original.sound - original.picture, 0.005)
        << "picture at " << after.picture << " s, sound at " << after.sound << " s";
}
