// Prints: CPU time of mixing two 48 kHz float stereo inputs in 10 ms pushes and encoding
// them to AAC, beside the ffmpeg command line doing the same work on the same input; the
// packet count of a simulated 10-minute recording; the audio track's length against the
// recording clock over 10 minutes of drifting capture.
#include "KsAudioClockSync.h"
#include "LdMixAPI.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// environ is passed to posix_spawnp, so ffmpeg inherits this process's environment.
extern char **environ;

using LdAudio::PrepostAPI::AudioFormatRecord;
using LdAudio::PrepostAPI::ILdMixSrv;
using LdAudio::PrepostAPI::IPrepostNotify;

namespace {

// Inputs run at 48 kHz and the encoder's output at 44.1 kHz. kPush is 480 frames, which is 10 ms
// at the input rate.
constexpr int kInRate = 48000;
constexpr int kOutRate = 44100;
constexpr int kPush = 480; // 10 ms

// Counts the encoder's packets and bytes and keeps the timestamps of the first and last packet,
// which runDrift turns into a track length.
class CountingNotify : public IPrepostNotify
{
public:
    void onStart() override { }
    void onEncodedData(const unsigned char *, int bytes, int64_t pts) override
    {
        ++packets;
        this->bytes += bytes;
        if (packets == 1)
            firstPts = pts;
        lastPts = pts;
    }
    void onStop() override { }
    int64_t packets = 0, bytes = 0, firstPts = 0, lastPts = 0;
};

// Measures process CPU time across every thread, so work the mixer does on any thread of its own
// is counted too.
double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Measures monotonic wall time, which changes to the system clock do not affect.
double wallSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The two inputs, generated the same way for us and for ffmpeg: a microphone-like tone with
// noise, and system sound music-like chords.
void makeInput(int which, int64_t firstFrame, int frames, std::vector<float> &out, std::mt19937 &random)
{
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    out.resize(static_cast<size_t>(frames) * 2);
    // Time comes from the absolute frame number, so consecutive 10 ms pushes continue each wave
    // without a phase jump; firstFrame 480 starts at t = 0.01 s. Noise is drawn only for input 0,
    // so the random sequence depends only on the seed and the order of calls.
    for (int i = 0; i < frames; ++i) {
        const double t = double(firstFrame + i) / kInRate;
        float l, r;
        if (which == 0) {
            l = r = 0.4f * float(std::sin(2 * M_PI * 440 * t)) + noise(random);
        } else {
            l = 0.2f * float(std::sin(2 * M_PI * 523.25 * t) + std::sin(2 * M_PI * 659.25 * t));
            r = 0.2f * float(std::sin(2 * M_PI * 783.99 * t) + std::sin(2 * M_PI * 1046.5 * t));
        }
        // Samples are interleaved left then right, so a push of 480 frames is 960 floats.
        out[size_t(i) * 2] = l;
        out[size_t(i) * 2 + 1] = r;
    }
}

// Owns one mixer instance for a run. It creates the instance, inits it with the inputs and an
// output at kOutRate, sets the notify hook before start, and stops, uninits and destroys it in the
// destructor. Any set-up failure ends the program.
struct Mixer
{
    ILdMixSrv *mixer = nullptr;
    CountingNotify notify;
    Mixer(const AudioFormatRecord *inputs, int count)
    {
        LdAudio::PrepostAPI::CreateInstance(&mixer);
        const AudioFormatRecord out { 86018, 64000, 2, kOutRate, 8, -1, -1, 0 };
        // The comma operator sets the notify before start is called, and start's result alone
        // decides the second check.
        if (mixer->init(count, inputs, &out) != 0 || (mixer->setNotify(&notify), mixer->start()) != 0) {
            std::fprintf(stderr, "mixer set-up failed\n");
            std::exit(1);
        }
    }
    ~Mixer()
    {
        mixer->stop();
        mixer->uninit();
        LdAudio::PrepostAPI::DestoryInstance(&mixer);
    }
};

const AudioFormatRecord kStereoFloat48k[] = { { -1, 0, 2, kInRate, 3, 32, 8, 9 }, { -1, 0, 2, kInRate, 3, 32, 8, 1 } };

// Our run over the given seconds; also writes the inputs as raw files when paths are given.
double runOurs(int seconds, const char *fileA, const char *fileB, int64_t *packets)
{
    // Raw files are written only when paths are given, and b is written only while a is open.
    FILE *a = fileA ? std::fopen(fileA, "wb") : nullptr;
    FILE *b = fileB ? std::fopen(fileB, "wb") : nullptr;
    std::vector<float> bufA, bufB;
    // The fixed seed makes the written files hold exactly the samples that were pushed, so ffmpeg
    // gets the same input.
    std::mt19937 random(1);
    double cpu = 0;
    Mixer m(kStereoFloat48k, 2);
    const int64_t total = int64_t(seconds) * kInRate;
    // 120 s is 5,760,000 frames, or 12,000 pushes of 480 frames per input. Both inputs get the
    // same frame timestamp f.
    for (int64_t f = 0; f < total; f += kPush) {
        makeInput(0, f, kPush, bufA, random);
        makeInput(1, f, kPush, bufB, random);
        if (a) {
            std::fwrite(bufA.data(), sizeof(float), bufA.size(), a);
            std::fwrite(bufB.data(), sizeof(float), bufB.size(), b);
        }
        // Only pushAudio and the final drain are timed; generating input and writing files stay
        // outside the CPU figure.
        const double before = cpuSeconds();
        m.mixer->pushAudio(0, bufA.data(), kPush, f);
        m.mixer->pushAudio(1, bufB.data(), kPush, f);
        cpu += cpuSeconds() - before;
    }
    const double before = cpuSeconds();
    m.mixer->drain();
    cpu += cpuSeconds() - before;
    if (a) {
        std::fclose(a);
        std::fclose(b);
    }
    *packets = m.notify.packets;
    return cpu;
}

// CPU seconds (user + system) of the ffmpeg command line on the same two raw inputs.
double runFfmpeg(const char *fileA, const char *fileB)
{
    // The command line mirrors the mix. It reads two raw float stereo 48 kHz inputs, runs amix
    // with weights 9 and 1, converts to planar float 44.1 kHz stereo, and encodes AAC at 64
    // kbit/s. Output goes to the null muxer, so only reading, mixing and encoding cost time.
    std::vector<std::string> args = { "ffmpeg", "-v", "error", "-nostdin", "-f", "f32le", "-ar", "48000", "-ac", "2",
        "-i", fileA, "-f", "f32le", "-ar", "48000", "-ac", "2", "-i", fileB, "-filter_complex",
        "amix=inputs=2:duration=longest:weights=9 1,"
        "aformat=sample_fmts=fltp:sample_rates=44100:channel_layouts=stereo",
        "-c:a", "aac", "-b:a", "64k", "-f", "null", "-" };
    // posix_spawnp takes char * arguments, so the pointers point into args, which must stay alive
    // until the spawn. The list ends with a null pointer.
    std::vector<char *> argv;
    for (std::string &s : args)
        argv.push_back(&s[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage {};
    // wait4 fills in the child's own resource usage. A failed wait, death by a signal or a nonzero
    // exit gives -1, which main reports as not run.
    if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Ten minutes of capture whose device clocks differ from the recording clock by the given
// parts per million: a microphone in 10 ms packets with up to 5 ms jitter, and system sound
// that arrives as half-second bursts. Returns the track length in ms minus the clock's.
double runDrift(double micPpm, double systemPpm, int seconds, int64_t *packets)
{
    // The second input is declared at kOutRate rather than at the microphone's 48 kHz.
    const AudioFormatRecord inputs[] = { { -1, 0, 2, kInRate, 3, 32, 8, 9 }, { -1, 0, 2, kOutRate, 3, 32, 8, 1 } };
    Mixer m(inputs, 2);
    // There is one clock sync per input, each at that input's rate.
    KsAudioClockSync mic(kInRate), system(kOutRate);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> jitterMs(0, 5);
    // zeros holds one second of silent stereo frames at kOutRate. Silence and padding are pushed
    // in chunks of at most that many frames, so no push reads past its end.
    std::vector<float> tone, zeros(size_t(kOutRate) * 2, 0.f);
    double micOwed = 0, systemOwed = 0;
    int64_t micFrames = 0;
    auto push = [&](KsAudioClockSync &sync, int input, int rate, const float *data, int frames, int64_t nowMs) {
        // The expected frame is the device's position on the recording clock; nowMs 1003 at 48 kHz
        // gives 48,144. The plan says how many silent frames to insert before the packet and how
        // many of its leading frames to drop.
        const int64_t expected = nowMs * rate / 1000;
        const KsAudioClockSync::Plan p = sync.plan(expected, frames);
        for (int64_t left = p.silenceFrames; left > 0;) {
            const int n = int(std::min<int64_t>(left, kOutRate));
            m.mixer->pushAudio(input, zeros.data(), n, expected);
            left -= n;
        }
        // Dropped frames are skipped from the start of the packet at two floats per frame. A
        // packet dropped whole pushes nothing.
        if (frames > p.dropFrames)
            m.mixer->pushAudio(input, data + size_t(p.dropFrames) * 2, frames - p.dropFrames, expected);
    };
    for (int64_t ms = 10; ms <= int64_t(seconds) * 1000; ms += 10) {
        // Each 10 ms tick owes 480 frames scaled by the drift. At +200 ppm that is 480.096, so an
        // extra packet goes out about every 5,000 ticks (50 s), while a negative drift makes some
        // ticks send none. Each packet is stamped with the tick plus 0 to 5 ms of jitter.
        micOwed += kPush * (1 + micPpm / 1e6);
        while (micOwed >= kPush) {
            micOwed -= kPush;
            std::vector<float> pcm;
            makeInput(0, micFrames, kPush, pcm, random);
            micFrames += kPush;
            push(mic, 0, kInRate, pcm.data(), kPush, ms + jitterMs(random));
        }
        // The second input is owed 441 frames per tick and gets them every 500 ms as one burst.
        // The burst is split into 440-frame pieces that all carry the same stamp; at 0 ppm a burst
        // is 22,050 frames, fifty pieces of 440 and one of 50.
        systemOwed += 441 * (1 + systemPpm / 1e6);
        if (ms % 500 == 0) {
            const int burst = int(systemOwed);
            systemOwed -= burst;
            for (int done = 0; done < burst; done += 440)
                push(system, 1, kOutRate, zeros.data(), std::min(440, burst - done), ms);
        }
    }
    const int64_t endMs = int64_t(seconds) * 1000;
    for (auto *s : { &mic, &system }) {
        const int rate = s == &mic ? kInRate : kOutRate;
        // padTo gives how many frames each input still needs to reach the end of the recording
        // clock. Those frames are pushed as silence before the drain.
        for (int64_t left = s->padTo(endMs * rate / 1000); left > 0;) {
            const int n = int(std::min<int64_t>(left, kOutRate));
            m.mixer->pushAudio(s == &mic ? 0 : 1, zeros.data(), n, 0);
            left -= n;
        }
    }
    m.mixer->drain();
    *packets = m.notify.packets;
    // The encoder's first packet is its priming frame (stamped one frame before zero).
    const double trackMs = double(m.notify.lastPts + 1024 - std::max<int64_t>(0, m.notify.firstPts)) * 1000 / kOutRate;
    return trackMs - double(endMs);
}

} // namespace

int main(int argc, char **argv)
{
    // The first argument sets the seconds of the CPU comparison, 120 by default; atoi gives 0 for
    // text that isn't a number.
    const int cpuSeconds = argc > 1 ? std::atoi(argv[1]) : 120;
    // The encoder's closing statistics would interleave with the figures.
    av_log_set_level(AV_LOG_ERROR);
    // mkdtemp replaces the XXXXXX in place, so dir must be a writable array. The two raw input
    // files go in it and are removed, together with the folder, after ffmpeg has read them.
    char dir[] = "/tmp/ldmamix-bench.XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string a = std::string(dir) + "/a.f32", b = std::string(dir) + "/b.f32";

    int64_t packets = 0;
    const double wall0 = wallSeconds();
    const double ours = runOurs(cpuSeconds, a.c_str(), b.c_str(), &packets);
    const double wall1 = wallSeconds();
    const double theirs = runFfmpeg(a.c_str(), b.c_str());
    std::remove(a.c_str());
    std::remove(b.c_str());
    rmdir(dir);
    // The real-time factor is audio seconds over CPU seconds; 120 s mixed in 0.6 s of CPU is 200
    // x.
    std::printf("mix+AAC of %d s, 2 x 48 kHz float stereo in 10 ms pushes:\n", cpuSeconds);
    std::printf("  ldmamix CPU %.3f s (%.1f x real time, wall incl. input generation %.2f s)\n", ours,
        cpuSeconds / ours, wall1 - wall0);
    if (theirs > 0)
        std::printf("  ffmpeg amix + aac 64k CPU %.3f s\n  ratio ldmamix / ffmpeg = %.2f (target <= 1.2)\n", theirs,
            ours / theirs);
    else
        std::printf("  ffmpeg command line could not be run\n");

    const int tenMinutes = 600;
    // A second, fileless 10-minute run gives the packet count. 600 s at 44.1 kHz is 26,460,000
    // samples, and floor(samples / 1024) is 25,839.
    runOurs(tenMinutes, nullptr, nullptr, &packets);
    const int64_t samples = int64_t(tenMinutes) * kOutRate;
    std::printf("10-minute recording: %lld AAC packets, floor(samples / 1024) = %lld, difference %lld "
                "(priming frame and padded tail included)\n",
        (long long)packets, (long long)(samples / 1024), (long long)(packets - samples / 1024));

    // Each pair gives the drift in parts per million for the two inputs, from none up to +1000 on
    // both.
    const struct
    {
        double mic, system;
    } drifts[] = { { 0, 0 }, { 200, -200 }, { -300, 150 }, { 1000, 1000 } };
    for (const auto &d : drifts) {
        const double diff = runDrift(d.mic, d.system, tenMinutes, &packets);
        std::printf("drift over 10 min, microphone %+g ppm, system sound %+g ppm: track - clock = %+.1f ms "
                    "(%lld packets)\n",
            d.mic, d.system, diff, (long long)packets);
    }
    return 0;
}
