// Export benchmark. A 60 s project (A: 1280x720 25 fps, B: 640x480 15 fps, each 30 s with a
// tone; a 1 s cross-fade ending at A's end; a title) is exported at 1920x1080 and 1280x720,
// 25 fps, 4000 kbit/s, AAC 128 kbit/s 48 kHz, pinned to two processors. In the same run the
// ffmpeg program does the equivalent job with the same encoder settings and thread count:
// inputs scaled and padded, a 1 s clone of B's first frame, xfade fade, the same drawtext,
// the sound concatenated at 48 kHz. Then the composition alone (getVideoFrame over the
// project, one processor) per frame, plain, inside the fade, and with the title.
//
//   export_bench [seconds-per-clip=30]

#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsCompTitle.h"
#include "IKsCompTrack.h"
#include "IKsFsEncoder.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "IKsVideoFrame.h"
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <sched.h>
#include <sys/resource.h>

namespace {

// Callback for IKsMediafeed::open: ok is stored before done, so a polling loop that sees done also
// sees the result.
struct Opened : IKsMediafeed::ICallBack
{
    void error(int, const char *) override { }
    void onStoped(bool good) override { ok = good, done = true; }
    void onProgress(int, int) override { }
    std::atomic<bool> done { false }, ok { false };
};

// Prints errors and only marks completion, so exportProject returns its times whether or not the
// export succeeded.
struct Ended : IKsFsEncoder::ICallBack
{
    void error(int code, const char *text) override { std::fprintf(stderr, "export error %d %s\n", code, text); }
    void onStoped() override { done = true; }
    void onProgress(int) override { }
    std::atomic<bool> done { false };
};

// Sets the affinity of the calling thread; threads started afterwards, including the encoder's and
// the ffmpeg child, inherit this mask.
void pin(std::initializer_list<int> cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.start("ffmpeg", QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg: %s\n", p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Opens with default video and audio formats, polls every 5 ms until the feed reports it stopped,
// then returns the feed or nullptr on failure.
std::shared_ptr<IKsMediafeed> open(const QString &path)
{
    auto feed = IKsMediafeed::create();
    const VideoFormat video;
    const AudioFormat audio;
    feed->setVideoFormat(&video);
    feed->setAudioFormat(&audio);
    Opened cb;
    feed->open(QFile::encodeName(path).constData(), &cb);
    while (!cb.done)
        QThread::msleep(5);
    feed->stop();
    return cb.ok ? feed : nullptr;
}

std::shared_ptr<IKsCompClip> clip(std::shared_ptr<IKsFrameSource> s, int64_t start, int64_t duration)
{
    auto c = IKsCompClip::create();
    const ClipTimes t { start, duration, 0 };
    c->setTimes(&t);
    c->setSource(std::move(s));
    return c;
}

TitleInfo titleInfo()
{
    TitleInfo info;
    info.text = QStringLiteral("标题 Title");
    info.fontColor = QColor(255, 0, 0);
    info.fontSize = 48;
    return info;
}

// The export encoder's thread count: one per processor the process may use.
int threadsAllowed()
{
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    return CPU_COUNT(&set);
}

double usage()
{
    return BenchSupport::cpuSeconds(RUSAGE_SELF);
}

// CPU seconds summed over threads or children, and wall seconds.
struct Run
{
    double cpu = 0;
    double wall = 0;
};

// Formats other than size keep EncodeFormats' defaults; RUSAGE_SELF covers every thread in the
// process, so the encoder's worker threads are counted, and the loop polls every 10 ms until
// onStoped.
Run exportProject(std::shared_ptr<IKsNleProject> project, int width, int height, const QString &out)
{
    EncodeFormats f;
    f.width = width;
    f.height = height;
    Ended cb;
    IKsFsEncoder *encoder = IKsFsEncoder::create();
    encoder->setCallBack(&cb);
    encoder->setFrameSource(project);
    encoder->setFormats(f);
    encoder->setOutputPath(out);
    const double cpu0 = usage();
    QElapsedTimer wall;
    wall.start();
    encoder->start();
    while (!cb.done)
        QThread::msleep(10);
    encoder->release();
    return { usage() - cpu0, wall.elapsed() / 1000.0 };
}

// Fits each input into the frame by scaling down and centring the padding at 25 fps; B gets 1 s of
// its first frame cloned in front, so with 30 s clips xfade at offset 29 overlaps A's last second
// and the output lasts 29 + 31 = 60 s.
Run reference(const QString &a, const QString &b, int width, int height, int clipSeconds, const QString &out)
{
    const QString fit = QStringLiteral("scale=%1:%2:force_original_aspect_ratio=decrease,pad=%1:%2:(ow-iw)/2:(oh-ih)/2,"
                                       "fps=25,format=yuv420p")
                            .arg(width)
                            .arg(height);
    // Title size and margins scale from 1080p: at 1280x720, fontsize 32.000000, x margin 64000 /
    // 1920 = 33, y margin 33 and line spacing 3 after integer division.
    const QString graph = QStringLiteral("[0:v]%1[a];[1:v]%1,tpad=start_duration=1:start_mode=clone[b];"
                                         "[a][b]xfade=transition=fade:duration=1:offset=%2,"
                                         "drawtext=text='标题 Title':font=微软雅黑:fontcolor=ff0000ff:fontsize=%3:"
                                         "x=W-tw-%4:y=H-th-%5:line_spacing=%6:expansion=none[v];"
                                         "[0:a][1:a]concat=n=2:v=0:a=1,aresample=48000[s]")
                              .arg(fit)
                              .arg(clipSeconds - 1)
                              .arg(48.0 * width / 1920.0, 0, 'f', 6)
                              .arg(50 * width / 1920)
                              .arg(50 * height / 1080)
                              .arg(5 * height / 1080);
    const int threads = threadsAllowed();
    // RUSAGE_CHILDREN counts only children that have been waited for; waitForFinished in ffmpeg()
    // reaps the process before the second reading.
    const double child0 = BenchSupport::cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer wall;
    wall.start();
    ffmpeg({ "-i", a, "-i", b, "-filter_complex", graph, "-map", "[v]", "-map", "[s]", "-c:v", "libx264", "-b:v",
             "4000k", "-g", "12", "-thread_type", "slice", "-threads", QString::number(threads), "-c:a", "aac",
             "-b:a", "128k", out });
    return { BenchSupport::cpuSeconds(RUSAGE_CHILDREN) - child0, wall.elapsed() / 1000.0 };
}

// Wall milliseconds per getVideoFrame over [from, to) at 25 fps.
double composeMs(IKsNleProject &project, int64_t fromUs, int64_t toUs)
{
    QElapsedTimer t;
    int frames = 0;
    t.start();
    // Steps 40000 us, one frame at 25 fps: [29 s, 30 s) gives 25 frames; an empty range returns 0.
    for (int64_t us = fromUs; us < toUs; us += 40000, ++frames) {
        std::shared_ptr<IKsVideoFrame> frame;
        project.getVideoFrame(us, frame);
    }
    return frames ? double(t.nsecsElapsed()) / 1e6 / frames : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the title paints with fonts
    // At least 2 s per clip, so the fade start clipUs - 1 s stays after A's start and the plain A
    // range is not empty.
    const int clipSeconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
    const double total = 2.0 * clipSeconds;
    QTemporaryDir dir;
    const QString a = dir.filePath("A.mp4"), b = dir.filePath("B.mp4");
    const QString len = QString::number(clipSeconds);
    // A is 1280x720 at 25 fps with a 48 kHz tone and B 640x480 at 15 fps with a 44.1 kHz tone,
    // both with 12-frame groups; either failure ends the run with 1.
    if (!ffmpeg({ "-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=" + len, "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=48000:duration=" + len, "-c:v", "libx264", "-g", "12", "-pix_fmt",
                  "yuv420p", "-c:a", "aac", a })
        || !ffmpeg({ "-f", "lavfi", "-i", "testsrc=s=640x480:r=15:d=" + len, "-f", "lavfi", "-i",
                     "sine=frequency=660:sample_rate=44100:duration=" + len, "-c:v", "libx264", "-g", "12",
                     "-pix_fmt", "yuv420p", "-c:a", "aac", b }))
        return 1;

    // Pinned before both exports, so the export's threads and the ffmpeg child share the same two
    // processors and thread count.
    pin({ 0, 1 });
    std::printf("export of a %.0f s project, 2 processors, encoder threads %d\n", total, threadsAllowed());
    // The project is rebuilt and both sources reopened for each output size.
    for (const QSize size : { QSize(1920, 1080), QSize(1280, 720) }) {
        auto project = IKsNleProject::create();
        const int64_t clipUs = int64_t(clipSeconds) * 1000000;
        // A covers [0, clipUs) and B [clipUs, 2 * clipUs), back to back on one track.
        project->insertTrack(0)->setClips({ clip(open(a), 0, clipUs), clip(open(b), clipUs, clipUs) });
        auto fade = IKsCompEffect::create();
        fade->setEffType(IKsCompEffect::EffType_Alpha);
        // With 30 s clips the fade covers 29 s to 30 s, the same second as the reference's xfade
        // offset.
        const EffectTimes times { clipUs - 1000000, 1000000 };
        fade->setTimes(&times);
        project->setEffects({ fade });
        auto title = IKsCompTitle::create();
        const TitleInfo info = titleInfo();
        title->setTitleInfo(&info);
        project->setTitle(title);

        const Run ours = exportProject(project, size.width(), size.height(), dir.filePath("ours.mp4"));
        const Run ref = reference(a, b, size.width(), size.height(), clipSeconds, dir.filePath("ref.mp4"));
        const char *tag = size.height() == 1080 ? "1080p" : "720p";
        // Real-time factor is project seconds over wall seconds, e.g. 60 s exported in 20 s prints
        // 3.00x.
        std::printf("%s export_cpu_s %.2f  ffmpeg_cpu_s %.2f  export_cpu_ratio %.2f  export_wall_s %.2f  "
                    "ffmpeg_wall_s %.2f  export_rt_%s %.2fx\n",
                    tag, ours.cpu, ref.cpu, ref.cpu > 0 ? ours.cpu / ref.cpu : 0.0, ours.wall, ref.wall, tag,
                    ours.wall > 0 ? total / ours.wall : 0.0);

        // Composition alone on one processor: the project keeps the export's formats.
        pin({ 0 });
        // Title removed so the A and fade ranges measure composition without it; blend_ms and
        // title_ms are differences from the matching plain ranges.
        project->setTitle(nullptr);
        const double plain = composeMs(*project, 0, clipUs - 1000000);
        const double blend = composeMs(*project, clipUs - 1000000, clipUs);
        project->setTitle(title);
        const double titled = composeMs(*project, clipUs, clipUs + 10000000);
        project->setTitle(nullptr);
        // Same B range as the titled run, so the two differ only by the title.
        const double plainB = composeMs(*project, clipUs, clipUs + 10000000);
        std::printf("%s compose_ms %.2f (A, fitted) %.2f (B, fitted)  blend_ms +%.2f  title_ms +%.2f\n", tag, plain,
                    plainB, blend - plain, titled - plainB);
        // Restores the two-processor mask for the next size's export.
        pin({ 0, 1 });
    }
    return 0;
}
