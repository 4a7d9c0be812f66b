// Sound and picture in step. A window flashes white once a second while the same moment is
// played as a beep into the default sink; the master commander records the window's area with
// the system sound, and the ffmpeg program records the same area and sound at the same time
// (the reference of this run: both see the very same flashes and beeps, with the same display
// and playback latencies). For each flash the offset is the beep's onset minus the flash's
// first frame, in the file's own stamps. Printed per recorder: the mean offset, its standard
// deviation and the largest step between two successive offsets; first on the machine as it
// is, then with stress-ng keeping every core this process may use busy. For our recording
// each track is also measured on its own against the log, which tells a late sound from a
// late picture.
//
// Usage: bench_avsync [seconds per phase=20] [still|moving]   (on an X display with a sound server)
// TAVO_BENCH_KEEP=<folder> keeps the recordings there.

#include "KsEngineModules.h"
#include "KsMasterCommander.h"
#include "KsTavoSettingsData.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <pulse/simple.h>

#include <mutex>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

const int kWidth = 640;
const int kHeight = 360;
const int kRate = 44100;
// A flash and a beep once a second: a whole number of frames apart, so a steady recorder
// shows a steady offset.
const int kEventSamples = kRate;
const int kBeepSamples = kRate * 80 / 1000;
const int kChunkSamples = kRate / 100;

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// When each flash was drawn and its beep reached the sink, on the steady clock (seconds).
struct StimulusLog
{
    struct Events
    {
        std::vector<double> flashes;
        std::vector<double> beeps;
    };
    std::mutex lock;
    std::vector<double> flashes;
    std::vector<double> beeps;
};

// The black window that turns white for a moment. Moving, a bar along its bottom edge (outside
// the middle, where flashes are looked for) moves every 20 ms, so that every 25 fps tick has a
// change to capture, as with a video playing.
class FlashWindow : public QWidget
{
public:
    FlashWindow(StimulusLog &log, bool moving)
        : m_log(log)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(0, 0, kWidth, kHeight);
        if (moving) {
            QObject::connect(&m_mover, &QTimer::timeout, this, [this] {
                m_barX = (m_barX + 8) % kWidth;
                update(0, kHeight - kBarHeight, kWidth, kBarHeight);
            });
            m_mover.start(20);
        }
    }
    void flash()
    {
        m_white = true;
        repaint();
        {
            std::lock_guard<std::mutex> guard(m_log.lock);
            m_log.flashes.push_back(steadyNs() / 1e9);
        }
        QTimer::singleShot(120, this, [this] {
            m_white = false;
            repaint();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_white ? Qt::white : Qt::black);
        if (m_mover.isActive())
            painter.fillRect(m_barX, kHeight - kBarHeight, 40, kBarHeight, Qt::gray);
    }

private:
    static constexpr int kBarHeight = 16;
    StimulusLog &m_log;
    bool m_white = false;
    QTimer m_mover;
    int m_barX = 0;
};

// Plays silence into the default sink, with a beep once a second; at the moment a beep is
// handed to the server it asks the window to flash.
class BeepPlayer
{
public:
    BeepPlayer(FlashWindow &window, StimulusLog &log)
        : m_window(window)
        , m_log(log)
    { }
    ~BeepPlayer() { stop(); }

    bool start()
    {
        pa_sample_spec spec { PA_SAMPLE_FLOAT32LE, kRate, 1 };
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(kChunkSamples * 3 * sizeof(float));
        attr.prebuf = attr.minreq = attr.fragsize = static_cast<uint32_t>(-1);
        int error = 0;
        m_stream = pa_simple_new(
            nullptr, "bench_avsync", PA_STREAM_PLAYBACK, nullptr, "beeps", &spec, nullptr, &attr, &error);
        if (!m_stream)
            return false;
        m_running = true;
        m_thread = std::thread([this] { run(); });
        return true;
    }
    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        if (m_stream)
            pa_simple_free(m_stream);
        m_stream = nullptr;
    }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), "BeepPlayer");
        std::vector<float> chunk(kChunkSamples);
        int64_t written = 0;
        while (m_running) {
            for (int i = 0; i < kChunkSamples; ++i) {
                const int64_t at = (written + i) % kEventSamples;
                chunk[i] = at < kBeepSamples ? 0.8f * float(std::sin(2 * M_PI * 1000.0 * double(at) / kRate)) : 0.0f;
            }
            int error = 0;
            if (written % kEventSamples < kChunkSamples) {
                // The beep starts playing once what the server holds before it has played.
                const pa_usec_t latency = pa_simple_get_latency(m_stream, &error);
                {
                    std::lock_guard<std::mutex> guard(m_log.lock);
                    m_log.beeps.push_back(steadyNs() / 1e9 + latency / 1e6);
                }
                QMetaObject::invokeMethod(
                    &m_window, [this] { m_window.flash(); }, Qt::QueuedConnection);
            }
            if (pa_simple_write(m_stream, chunk.data(), chunk.size() * sizeof(float), &error) < 0)
                return;
            written += kChunkSamples;
        }
    }

    FlashWindow &m_window;
    StimulusLog &m_log;
    pa_simple *m_stream = nullptr;
    std::atomic<bool> m_running { false };
    std::thread m_thread;
};

// The flashes' first frames and the beeps' onsets in a recording, in seconds.
struct Onsets
{
    std::vector<double> flashes;
    std::vector<double> beeps;
    int pictures = 0; // frames of the picture track
};

using FramePtr = std::unique_ptr<AVFrame, void (*)(AVFrame *)>;
using CodecPtr = std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)>;

CodecPtr openDecoder(const AVStream *stream)
{
    CodecPtr ctx(nullptr, [](AVCodecContext *c) { avcodec_free_context(&c); });
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return ctx;
    ctx.reset(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0
        || avcodec_open2(ctx.get(), codec, nullptr) < 0)
        ctx.reset();
    return ctx;
}

// Tracks the state of one kind of onset: a rise after a quiet stretch. A flash or beep under
// way when the recording starts is no onset: there is no quiet seen before it.
struct RiseFinder
{
    double quietSince = -1e9;
    bool high = false;
    void feed(double t, bool on, double quietNeeded, std::vector<double> &out)
    {
        if (on && !high && quietSince > -1e8 && t - quietSince >= quietNeeded)
            out.push_back(t);
        if (!on && high)
            quietSince = t;
        if (!on && quietSince < -1e8)
            quietSince = t;
        high = on;
    }
};

void scanVideo(const AVFrame *frame, double t, RiseFinder &finder, std::vector<double> &out)
{
    // The mean brightness of the middle of the picture.
    const int w = frame->width, h = frame->height;
    int64_t sum = 0, n = 0;
    for (int y = h / 4; y < 3 * h / 4; y += 4)
        for (int x = w / 4; x < 3 * w / 4; x += 4, ++n)
            sum += frame->data[0][y * frame->linesize[0] + x];
    finder.feed(t, n > 0 && sum / n > 128, 0.3, out);
}

void scanAudio(const AVFrame *frame, double t, int rate, RiseFinder &finder, std::vector<double> &out)
{
    if (frame->format != AV_SAMPLE_FMT_FLTP)
        return;
    const auto *samples = reinterpret_cast<const float *>(frame->extended_data[0]);
    for (int i = 0; i < frame->nb_samples; ++i)
        finder.feed(t + double(i) / rate, std::abs(samples[i]) > 0.2f, 0.3, out);
}

Onsets findOnsets(const QString &path)
{
    Onsets onsets;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return onsets;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> ctx(
        raw, [](AVFormatContext *c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(ctx.get(), nullptr) < 0)
        return onsets;
    std::vector<CodecPtr> decoders;
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        decoders.push_back(openDecoder(ctx->streams[i]));
    RiseFinder video, audio;
    FramePtr frame(av_frame_alloc(), [](AVFrame *f) { av_frame_free(&f); });
    std::unique_ptr<AVPacket, void (*)(AVPacket *)> pkt(av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
    auto drain = [&](unsigned index) {
        const AVStream *st = ctx->streams[index];
        while (avcodec_receive_frame(decoders[index].get(), frame.get()) == 0) {
            const double t = double(frame->best_effort_timestamp) * av_q2d(st->time_base);
            if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                scanVideo(frame.get(), t, video, onsets.flashes);
                ++onsets.pictures;
            } else
                scanAudio(frame.get(), t, st->codecpar->sample_rate, audio, onsets.beeps);
        }
    };
    while (av_read_frame(ctx.get(), pkt.get()) == 0) {
        const unsigned index = unsigned(pkt->stream_index);
        if (index < decoders.size() && decoders[index] && avcodec_send_packet(decoders[index].get(), pkt.get()) == 0)
            drain(index);
        av_packet_unref(pkt.get());
    }
    for (unsigned i = 0; i < decoders.size(); ++i) {
        if (decoders[i] && avcodec_send_packet(decoders[i].get(), nullptr) == 0)
            drain(i);
    }
    return onsets;
}

struct Figures
{
    int events = 0;
    double meanMs = 0;
    double stdMs = 0;
    double largestStepMs = 0;
    // The single offset farthest from 0, with its sign.
    double largestMs = 0;
};

Figures summary(const std::vector<double> &ms);

double nearest(const std::vector<double> &list, double t)
{
    double best = 1e9;
    for (double v : list)
        if (std::abs(v - t) < std::abs(best - t))
            best = v;
    return best;
}

// The stimulus logged from `from` to `to` (seconds on the steady clock): the log holds every
// phase, and with an event once a second a recording matches another phase's events as well as
// its own.
StimulusLog::Events logged(StimulusLog &log, double from, double to)
{
    std::lock_guard<std::mutex> guard(log.lock);
    StimulusLog::Events events;
    for (double t : log.flashes)
        if (t >= from && t <= to)
            events.flashes.push_back(t);
    for (double t : log.beeps)
        if (t >= from && t <= to)
            events.beeps.push_back(t);
    return events;
}

// Each flash in the file with the beep nearest to it, less the offset the stimulus had: the
// flash drawn and the beep played at the log's times. The file's time line is put on the
// steady clock by knownShift (our recording's clock start) or, when none is known (< 0), by
// the shift that pairs the most flashes with logged ones.
Figures offsets(const Onsets &o, const StimulusLog::Events &log, double knownShift)
{
    double shift = knownShift;
    int bestMatches = -1;
    for (double logged : log.flashes) {
        if (o.flashes.empty() || knownShift >= 0)
            break;
        const double s = logged - o.flashes.front();
        int matches = 0;
        for (double f : o.flashes)
            matches += std::abs(nearest(log.flashes, f + s) - (f + s)) < 0.2;
        if (matches > bestMatches) {
            bestMatches = matches;
            shift = s;
        }
    }
    std::vector<double> ms;
    for (double flash : o.flashes) {
        const double beep = nearest(o.beeps, flash);
        const double loggedFlash = nearest(log.flashes, flash + shift);
        const double loggedBeep = nearest(log.beeps, loggedFlash);
        if (std::abs(beep - flash) < 0.5 && std::abs(loggedFlash - flash - shift) < 0.2)
            ms.push_back(((beep - flash) - (loggedBeep - loggedFlash)) * 1000);
    }
    return summary(ms);
}

// Each track of our recording against the log on its own: a beep's onset in the file less
// when it played, a flash's first frame less when it was drawn, both on the recording clock
// (whose start on the steady clock the commander's time gives). The sound should sit at 0;
// the picture lies behind by the display's latency and, on a moving screen, the 25 fps sampling
// (0-40 ms, as the flash falls between two ticks; a still screen is read when it changes).
struct TrackFigures
{
    Figures sound;
    Figures picture;
};

TrackFigures trackOffsets(const Onsets &o, const StimulusLog::Events &log, double clockStart)
{
    std::vector<double> sound, picture;
    for (double flash : o.flashes) {
        const double logged = nearest(log.flashes, flash + clockStart);
        if (std::abs(logged - flash - clockStart) < 0.2)
            picture.push_back((flash + clockStart - logged) * 1000);
    }
    for (double beep : o.beeps) {
        const double logged = nearest(log.beeps, beep + clockStart);
        if (std::abs(logged - beep - clockStart) < 0.2)
            sound.push_back((beep + clockStart - logged) * 1000);
    }
    return { summary(sound), summary(picture) };
}

Figures summary(const std::vector<double> &ms)
{
    Figures f;
    f.events = int(ms.size());
    if (ms.empty())
        return f;
    for (double v : ms)
        f.meanMs += v / ms.size();
    for (double v : ms)
        f.stdMs += (v - f.meanMs) * (v - f.meanMs) / ms.size();
    f.stdMs = std::sqrt(f.stdMs);
    for (size_t i = 1; i < ms.size(); ++i)
        f.largestStepMs = std::max(f.largestStepMs, std::abs(ms[i] - ms[i - 1]));
    for (double v : ms)
        if (std::abs(v) > std::abs(f.largestMs))
            f.largestMs = v;
    return f;
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int usableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

struct Phase
{
    Figures ours;
    Figures ffmpeg;
    TrackFigures oursTracks;
    int ourPictures = 0;
    int ffmpegPictures = 0;
};

Phase runPhase(const QString &folder, const QString &tag, int seconds, bool loaded, StimulusLog &log)
{
    QProcess load;
    if (loaded) {
        load.start("stress-ng", { "--cpu", QString::number(usableCpus()), "--quiet" });
        load.waitForStarted(5000);
        wait(1000);
    }
    KsTavoSettingsData settings(300, folder + "/settings-" + tag + ".ini");
    settings.uPath = folder + "/" + tag;
    KsEngineModules modules = KsEngineModules::standard();
    modules.settings = [&settings] { return &settings; };
    const QString name = QDateTime::currentDateTime().toString("yyyyMMdd_hhmmsszzz");
    const QString ours = settings.uPath + "/" + name + "/" + name + ".mp4";
    const QString reference = folder + "/ffmpeg-" + tag + ".mp4";
    double clockStart = 0;
    const double from = steadyNs() / 1e9;
    {
        KsMasterCommander commander(modules);
        const QMap<QString, QString> speakers = commander.getAudioDeviceList().value(1);
        if (speakers.isEmpty()) {
            std::fprintf(stderr, "bench_avsync: no speakers to record\n");
            return {};
        }
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
        ffmpeg.start("ffmpeg",
            { "-hide_banner", "-loglevel", "error", "-y", "-thread_queue_size", "1024", "-f", "x11grab", "-framerate",
                "25", "-video_size", QString("%1x%2").arg(kWidth).arg(kHeight), "-i", display + "+0,0",
                "-thread_queue_size", "1024", "-f", "pulse", "-i", speakers.firstKey() + ".monitor", "-c:v", "libx264",
                "-preset", "ultrafast", "-c:a", "aac", "-t", QString::number(seconds + 1), reference });
        commander.startToRecord({ speakers.firstKey() }, QRect(0, 0, kWidth, kHeight), 1, name, name);
        // The recording clock's start on the steady clock (its time has whole milliseconds).
        clockStart = 1e9;
        for (int i = 0; i < 20; ++i) {
            clockStart = std::min(clockStart, steadyNs() / 1e9 - commander.getRecordTime() / 1000.0);
            wait(5);
        }
        wait(seconds * 1000);
        commander.stopToRecord(false);
        ffmpeg.waitForFinished(30000);
    }
    if (loaded) {
        load.terminate();
        load.waitForFinished(5000);
    }
    const StimulusLog::Events events = logged(log, from, steadyNs() / 1e9);
    const Onsets ourOnsets = findOnsets(ours);
    const Onsets referenceOnsets = findOnsets(reference);
    return { offsets(ourOnsets, events, clockStart), offsets(referenceOnsets, events, -1),
        trackOffsets(ourOnsets, events, clockStart), ourOnsets.pictures, referenceOnsets.pictures };
}

void print(const char *phase, const char *who, const Figures &f, int pictures)
{
    std::printf(
        "%-10s %-7s flashes %3d  offset mean %+7.1f ms  largest %+7.1f ms  std dev %5.1f ms  largest step %5.1f "
        "ms  frames %4d\n",
        phase, who, f.events, f.meanMs, f.largestMs, f.stdMs, f.largestStepMs, pictures);
}

void printTracks(const char *phase, const TrackFigures &t)
{
    std::printf(
        "%-10s sound   %3d beeps    mean %+7.1f ms  largest %+7.1f ms  std dev %5.1f ms  largest step %5.1f ms\n",
        phase, t.sound.events, t.sound.meanMs, t.sound.largestMs, t.sound.stdMs, t.sound.largestStepMs);
    std::printf(
        "%-10s picture %3d flashes  mean %+7.1f ms  largest %+7.1f ms  std dev %5.1f ms  largest step %5.1f ms\n",
        phase, t.picture.events, t.picture.meanMs, t.picture.largestMs, t.picture.stdMs, t.picture.largestStepMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 20;
    const bool moving = argc > 2 && QByteArray(argv[2]) == "moving";

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("TAVO_PROGRAMDATA", (home.path() + "/ProgramData").toUtf8());

    StimulusLog log;
    FlashWindow window(log, moving);
    window.show();
    BeepPlayer beeps(window, log);
    if (!beeps.start()) {
        std::fprintf(stderr, "bench_avsync: cannot play into the default sink\n");
        return 1;
    }
    wait(1500);
    const Phase quiet = runPhase(home.path(), "quiet", seconds, false, log);
    const Phase busy = runPhase(home.path(), "busy", seconds, true, log);
    beeps.stop();

    const QString keep = QString::fromLocal8Bit(qgetenv("TAVO_BENCH_KEEP"));
    if (!keep.isEmpty() && QDir().mkpath(keep)) {
        for (const QString &tag : { QString("quiet"), QString("busy") }) {
            QFile::remove(keep + "/ffmpeg-" + tag + ".mp4");
            QFile::copy(home.path() + "/ffmpeg-" + tag + ".mp4", keep + "/ffmpeg-" + tag + ".mp4");
            for (const QFileInfo &f : QDir(home.path() + "/" + tag).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile::remove(keep + "/ours-" + tag + ".mp4");
                QFile::copy(f.filePath() + "/" + f.fileName() + ".mp4", keep + "/ours-" + tag + ".mp4");
            }
        }
    }

    std::printf("flash and beep once a second, %d s per phase, %dx%d area, %s, system sound; offset = (beep - flash) "
                "in the file less (beep played - flash drawn) in the log; frames: pictures in the file\n",
        seconds, kWidth, kHeight, moving ? "a bar moving every 20 ms" : "still between flashes");
    print("quiet", "ours", quiet.ours, quiet.ourPictures);
    print("quiet", "ffmpeg", quiet.ffmpeg, quiet.ffmpegPictures);
    print("busy", "ours", busy.ours, busy.ourPictures);
    print("busy", "ffmpeg", busy.ffmpeg, busy.ffmpegPictures);
    std::printf("ours, each track on the recording clock against the log (sound: beep in the file less beep played; "
                "picture: first flash frame less flash drawn; moving, the 25 fps sampling adds 0-40 ms):\n");
    printTracks("quiet", quiet.oursTracks);
    printTracks("busy", busy.oursTracks);
    std::printf("busy: stress-ng --cpu %d on the cores this process may use (stress-ng inherits its affinity: run "
                "it under taskset to choose them), so every core the recorder has is busy. Goal for ours: mean within "
                "+-20 ms, no single offset beyond +-45 ms\n",
        usableCpus());
    return 0;
}
