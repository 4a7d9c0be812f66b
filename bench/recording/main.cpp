// Records N seconds through the master commander (full screen with microphone and system
// sound, or another record type) and prints frame count, track lengths, CPU time per
// recorded second, peak memory and memory growth after the first 10 s; then the same
// figures for the ffmpeg program capturing the same screen and sound with the same encoder
// settings (video and sound as two processes running side by side, see below), and the
// ratio of the two CPU figures. Then the MP4 writer's own figures on the recording's packets:
// CPU of the fragmented writer against the plain one (as a share of the whole recording's
// CPU), stop-to-saved of a 10-minute 1080p recording made of them, the repair of that
// recording cut by a crash per minute, and rewriting it by stream copy for comparison; and the
// picture encoder's delay (what a crash loses before the writer).
//
// Usage: bench_recording [seconds=60] [type=0]   (on an X display with a sound server)
// TAVO_BENCH_KEEP=<folder> keeps both recordings there; TAVO_BENCH_FFMPEG_LOG=<level> sets the
// ffmpeg program's log level (default "error").

#include "EncoderDelay.h"
#include "KsEngineModules.h"
#include "KsMasterCommander.h"
#include "KsTavoSettingsData.h"
#include "WriterFigures.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

extern "C" {
#include <libavformat/avformat.h>
}

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct TrackFigures
{
    int videoFrames = 0;
    double videoEnd = 0;
    double audioEnd = 0;
    // The settings libx264 writes into the first access unit: both sides must show the same.
    QByteArray encoderOptions;
};

TrackFigures probe(const QString &path)
{
    TrackFigures f;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return f;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> ctx(
        raw, [](AVFormatContext *c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(ctx.get(), nullptr) < 0)
        return f;
    std::unique_ptr<AVPacket, void (*)(AVPacket *)> pkt(av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
    while (av_read_frame(ctx.get(), pkt.get()) == 0) {
        const AVStream *st = ctx->streams[pkt->stream_index];
        const double start = st->start_time == AV_NOPTS_VALUE ? 0 : double(st->start_time);
        const double end = (double(pkt->pts) + double(pkt->duration) - start) * av_q2d(st->time_base);
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++f.videoFrames;
            f.videoEnd = std::max(f.videoEnd, end);
            if (f.encoderOptions.isEmpty())
                f.encoderOptions = EncoderDelay::x264Options(*pkt);
        } else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            f.audioEnd = std::max(f.audioEnd, end);
        }
        av_packet_unref(pkt.get());
    }
    return f;
}

double cpuSeconds(int who)
{
    rusage u {};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double rssMiB()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0;
}

double peakRssMiB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// CPU seconds of each thread of this process, by thread name, largest first.
QVector<QPair<double, QString>> cpuSecondsByThreadName()
{
    QMap<QString, double> byName;
    const long ticks = sysconf(_SC_CLK_TCK);
    for (const QString &task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        QFile stat("/proc/self/task/" + task + "/stat");
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        const QByteArray line = stat.readAll();
        // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            byName[name] += (fields[11].toDouble() + fields[12].toDouble()) / ticks;
    }
    QVector<QPair<double, QString>> list;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        list.append({ it.value(), it.key() });
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    return list;
}

// One ffmpeg run whose own CPU time is known exactly: bash reports its child's times when
// ffmpeg has ended, which works while several such runs overlap.
class CpuTimedProcess
{
public:
    explicit CpuTimedProcess(const QStringList &ffmpegArgs)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("bash", QStringList { "-c", "\"$0\" \"$@\"; rc=$?; times; exit $rc", "ffmpeg" } + ffmpegArgs);
    }
    // CPU seconds (user + system) of ffmpeg, 0 when it did not run.
    double wait()
    {
        m_process.waitForFinished(-1);
        // The second line of "times" holds the children's user and system times: "0m1.230s 0m0.040s".
        const QList<QByteArray> lines = m_process.readAllStandardOutput().trimmed().split('\n');
        if (lines.size() < 2)
            return 0;
        double total = 0;
        for (const QByteArray &field : lines.last().simplified().split(' ')) {
            const int m = field.indexOf('m');
            if (m > 0 && field.endsWith('s'))
                total += field.left(m).toDouble() * 60 + field.mid(m + 1, field.size() - m - 2).toDouble();
        }
        return total;
    }
    int exitCode() const { return m_process.exitCode(); }

private:
    QProcess m_process;
};

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void printTracks(const char *who, const TrackFigures &t, double seconds)
{
    std::printf("%-8s video frames %d (expected %d, diff %+d), video %.3f s, audio %.3f s, |a-v| %.3f s\n", who,
        t.videoFrames, int(25 * seconds + 0.5), t.videoFrames - int(25 * seconds + 0.5), t.videoEnd, t.audioEnd,
        std::abs(t.audioEnd - t.videoEnd));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(11, atoi(argv[1])) : 60;
    const int type = argc > 2 ? atoi(argv[2]) : 0;

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("TAVO_PROGRAMDATA", (home.path() + "/ProgramData").toUtf8());

    // The moving picture comes from another process, so its cost is in neither figure. SDL's
    // software renderer without an OpenGL window surface: through llvmpipe on Xvfb the player
    // takes about one core spread over all of them (0.16 without), which disturbs both runs.
    QProcess player;
    QProcessEnvironment playerEnv = QProcessEnvironment::systemEnvironment();
    playerEnv.insert("SDL_RENDER_DRIVER", "software");
    playerEnv.insert("SDL_FRAMEBUFFER_ACCELERATION", "0");
    player.setProcessEnvironment(playerEnv);
    player.start(
        "ffplay", { "-loglevel", "quiet", "-an", "-fs", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25" });
    if (!player.waitForStarted(5000)) {
        std::fprintf(stderr, "bench_recording: ffplay did not start\n");
        return 1;
    }
    wait(1500);

    KsTavoSettingsData settings(300, home.path() + "/settings.ini");
    KsEngineModules modules = KsEngineModules::standard();
    modules.settings = [&settings] { return &settings; };
    QString mp4;
    double ourCpu = 0;
    double recorded = 0;
    double rssAt10 = 0;
    double rssEnd = 0;
    double stopReturned = 0; // wall time of stopToRecord, on the interface's thread
    double stopHeld = 0; // the longest the interface's thread ran no event from the stop to saved
    double stopSaved = 0; // until the file was finished and listed
    QVector<QPair<double, QString>> threads;
    {
        KsMasterCommander commander(modules);
        const QMap<int, QMap<QString, QString>> devices = commander.getAudioDeviceList();
        QStringList ids;
        if (!commander.getDefaultMicrophone().isEmpty())
            ids << commander.getDefaultMicrophone();
        if (!devices.value(1).isEmpty())
            ids << devices.value(1).firstKey();
        const QString name = QDateTime::currentDateTime().toString("yyyyMMdd_hhmmsszzz");
        mp4 = settings.uPath + "/" + name + "/" + name + ".mp4";

        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        commander.startToRecord(ids, QRect(0, 0, 1920, 1080), type, name, name);
        if (!commander.isRecording()) {
            std::fprintf(stderr, "bench_recording: the recording did not start\n");
            return 1;
        }
        wait(10000);
        rssAt10 = rssMiB();
        wait((seconds - 10) * 1000);
        rssEnd = rssMiB();
        // Read before the stop, while the recording's threads still exist.
        threads = cpuSecondsByThreadName();
        // The file is finished on the engine's worker; the list hears of it on this thread.
        bool finished = false;
        QObject::connect(&commander, &KsMasterCommander::sigRecordingFinished, [&finished] { finished = true; });
        // A timer of the interface's thread: the gaps between its ticks are how long the stop
        // kept that thread from its events.
        QElapsedTimer stopping;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = stopping.nsecsElapsed();
            longestGap = qMax(longestGap, now - lastTick);
            lastTick = now;
        });
        ticker.start(5);
        stopping.start();
        commander.stopToRecord(false);
        stopReturned = stopping.elapsed() / 1000.0;
        while (!finished && stopping.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        stopSaved = stopping.elapsed() / 1000.0;
        ticker.stop();
        stopHeld = qMax(longestGap, stopping.nsecsElapsed() - lastTick) / 1e9;
        ourCpu = cpuSeconds(RUSAGE_SELF) - cpu0;
        recorded = commander.getRecordTime() / 1000.0;
    }
    const TrackFigures ours = probe(mp4);

    // The same screen and the same two sound sources, mixed, with our encoder settings. One
    // ffmpeg command line with x11grab and two pulse inputs stalls its video input behind the
    // audio inputs and then fills the gaps with duplicated frames, which cost the encoder
    // almost nothing (it ends up encoding about one distinct picture per second). So the
    // video and the sound run as two ffmpeg processes side by side, the video without
    // duplicated frames ("-fps_mode passthrough": every encoded frame was captured) and with
    // the same bilinear BGRA->I420 conversion as ours.
    const QString refVideo = home.path() + "/ffmpeg.mp4";
    const QString refAudio = home.path() + "/ffmpeg.m4a";
    const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    const QByteArray ffmpegLog = qgetenv("TAVO_BENCH_FFMPEG_LOG");
    const QStringList common = { "-hide_banner", "-loglevel",
        ffmpegLog.isEmpty() ? QString("error") : QString::fromLatin1(ffmpegLog), "-y" };
    CpuTimedProcess videoRef(common
        + QStringList { "-f", "x11grab", "-framerate", "25", "-video_size", "1920x1080", "-i", display, "-map", "0:v",
            "-sws_flags", "bilinear", "-pix_fmt", "yuv420p", "-fps_mode", "passthrough", "-c:v", "libx264", "-b:v",
            "4000k", "-g", "12", "-threads", "4", "-thread_type", "slice", "-t", QString::number(seconds), refVideo });
    CpuTimedProcess audioRef(common
        + QStringList { "-f", "pulse", "-i", "default", "-f", "pulse", "-i", "tavo_null.monitor", "-filter_complex",
            "[0:a][1:a]amix=inputs=2[a]", "-map", "[a]", "-c:a", "aac", "-b:a", "64k", "-t", QString::number(seconds),
            refAudio });
    const double videoCpu = videoRef.wait();
    const double audioCpu = audioRef.wait();
    const double refCpu = videoCpu + audioCpu;
    TrackFigures ref = probe(refVideo);
    ref.audioEnd = probe(refAudio).audioEnd;

    player.terminate();
    player.waitForFinished(5000);

    // Keep both recordings for a closer look at their content when asked to.
    const QString keep = QString::fromLocal8Bit(qgetenv("TAVO_BENCH_KEEP"));
    if (!keep.isEmpty() && QDir().mkpath(keep)) {
        QFile::remove(keep + "/ours.mp4");
        QFile::remove(keep + "/ffmpeg.mp4");
        QFile::remove(keep + "/ffmpeg.m4a");
        QFile::copy(mp4, keep + "/ours.mp4");
        QFile::copy(refVideo, keep + "/ffmpeg.mp4");
        QFile::copy(refAudio, keep + "/ffmpeg.m4a");
    }

    std::printf("recording %d s, type %d, 1920x1080 animated screen, microphone + system sound\n", seconds, type);
    printTracks("ours", ours, recorded);
    std::printf("ours     CPU %.2f s = %.3f CPU s per recorded s; peak RSS %.1f MiB; RSS after 10 s %.1f MiB, "
                "at the end %.1f MiB, growth %+.1f MiB\n",
        ourCpu, ourCpu / recorded, peakRssMiB(), rssAt10, rssEnd, rssEnd - rssAt10);
    std::printf("ours     CPU by thread:");
    for (const auto &t : threads)
        if (t.first >= 0.5)
            std::printf(" %s %.1f s;", qPrintable(t.second), t.first);
    std::printf("\n");
    printTracks("ffmpeg", ref, seconds);
    std::printf("ffmpeg   CPU %.2f s = %.3f CPU s per recorded s (video %.2f s, exit %d; sound %.2f s, exit %d)\n",
        refCpu, refCpu / seconds, videoCpu, videoRef.exitCode(), audioCpu, audioRef.exitCode());
    if (ours.encoderOptions.isEmpty() || ours.encoderOptions != ref.encoderOptions)
        std::printf("WARNING  the encoder settings differ:\nours     %s\nffmpeg   %s\n",
            ours.encoderOptions.constData(), ref.encoderOptions.constData());
    else
        std::printf("encoder  same libx264 settings on both sides: %s\n", ours.encoderOptions.constData());
    if (refCpu > 0)
        std::printf("ratio    ours / ffmpeg CPU per recorded second = %.2f (target <= 0.95)\n",
            (ourCpu / recorded) / (refCpu / seconds));

    // What a crash loses in the picture encoder, whatever the file's form.
    const EncoderDelay delay = EncoderDelay::measure(mp4, 4000, 12);
    if (delay.ok)
        std::printf("delay    the picture encoder holds at most %d frames (%.2f s at 25 fps) before their packets "
                    "come out, on %d frames of this recording; settings %s the recording's\n",
            delay.framesHeld, delay.framesHeld / 25.0, delay.frames,
            delay.options == ours.encoderOptions ? "the same as" : "DIFFERENT from");
    else
        std::printf("delay    the picture encoder's delay could not be measured\n");

    const WriterFigures w = WriterFigures::measure(mp4);
    if (!w.ok) {
        std::fprintf(stderr, "bench_recording: the writer figures could not be taken\n");
        return 1;
    }
    std::printf("stop     this recording: stopToRecord held its caller %.3f s; the interface's thread was kept "
                "from its events at most %.3f s at a time until the file was drained, finished and listed after "
                "%.3f s (both on workers)\n",
        stopReturned, stopHeld, stopSaved);
    std::printf("writer   same %.1f s of packets: plain %.3f CPU s, fragmented (with finishing) %.3f CPU s; "
                "%+.2f %% of the recording's CPU (target <= +2 %%)\n",
        w.seconds, w.plainCpu, w.fragmentedCpu, 100.0 * (w.fragmentedCpu - w.plainCpu) / ourCpu);
    std::printf("stop     %.0f min 1080p (%.0f MiB): fragmented stop to saved %.3f s (target < 1 s), plain writer's "
                "stop %.3f s, stream copy to a plain file instead %.3f s\n",
        w.longSeconds / 60, w.longMiB, w.fragmentedStopSeconds, w.plainStopSeconds, w.remuxSeconds);
    std::printf("repair   %.0f min cut by a crash: %.3f s = %.4f s per minute of recording\n", w.longSeconds / 60,
        w.repairSeconds, w.repairSeconds / (w.longSeconds / 60));
    return 0;
}
