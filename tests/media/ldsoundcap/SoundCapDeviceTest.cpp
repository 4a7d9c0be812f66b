#include "CapturePtr.h"
#include "LdSoundCapAPI.h"
#include "PulseTestTools.h"
#include "SoundCapCoreAudioApi.h"
#include "SoundCapErrors.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace LdAudio::SoundCapAPI;

namespace {

CapPtr makeCapture()
{
    ILdSoundCapSrv *p = nullptr;
    EXPECT_EQ(CreateInstance(&p), 0);
    return CapPtr(p);
}

// Counts what a capture object reports.
class CountingNotify : public ISoundCapNotify
{
public:
    void onCaptureStarted() override { ++started; }
    void onCaptureStopped(long code) override
    {
        lastStopCode = code;
        ++stopped;
    }
    void onDeviceStateChanged(const char *id, unsigned long state) override
    {
        std::lock_guard<std::mutex> guard(lock);
        states.emplace_back(id, state);
    }
    void onVolumeChanged(float, int) override { }
    void onAudioData(const unsigned char *data, int frames) override
    {
        std::lock_guard<std::mutex> guard(lock);
        const float *samples = reinterpret_cast<const float *>(data);
        bool silent = true;
        for (int i = 0; i < frames * channels; ++i)
            silent = silent && samples[i] == 0.f;
        (silent ? silentFrames : loudFrames) += frames;
        chunkSizes.push_back(frames);
    }

    int64_t frames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return silentFrames + loudFrames;
    }

    int channels = 2;
    std::mutex lock;
    int64_t silentFrames = 0;
    int64_t loudFrames = 0;
    std::vector<int> chunkSizes;
    std::vector<std::pair<std::string, unsigned long>> states;
    std::atomic<int> started { 0 };
    std::atomic<int> stopped { 0 };
    std::atomic<long> lastStopCode { -1 };
};

const AudioDevInfo *findDevice(const std::list<AudioDevInfo> &list, const std::string &id)
{
    for (const AudioDevInfo &d : list)
        if (d.id && id == d.id)
            return &d;
    return nullptr;
}

TEST(SoundCapDevices, ListingFollowsTheFlowAndMarksTheDefaults)
{
    std::list<AudioDevInfo> render, capture, all;
    ASSERT_EQ(ListDevices(render, eRender), 0);
    ASSERT_EQ(ListDevices(capture, eCapture), 0);
    ASSERT_EQ(ListDevices(all, eAll), 0);

    for (const AudioDevInfo &d : render)
        EXPECT_EQ(d.flow, 0);
    for (const AudioDevInfo &d : capture) {
        EXPECT_EQ(d.flow, 1);
        EXPECT_EQ(std::strstr(d.id, ".monitor"), nullptr) << "monitor sources are not capture endpoints";
    }
    // Other tests add and remove private endpoints meanwhile, so the lists are compared by
    // the endpoints every listing must have.
    bool bothFlows[2] = { false, false };
    for (const AudioDevInfo &d : all) {
        ASSERT_TRUE(d.flow == 0 || d.flow == 1);
        bothFlows[d.flow] = true;
    }
    EXPECT_TRUE(bothFlows[0] && bothFlows[1]);
    EXPECT_NE(findDevice(render, "tavo_null"), nullptr);
    EXPECT_NE(findDevice(capture, "tavo_sine"), nullptr);

    const AudioDevInfo *speakers = findDevice(all, "tavo_null");
    const AudioDevInfo *microphone = findDevice(all, "tavo_sine");
    ASSERT_NE(speakers, nullptr);
    ASSERT_NE(microphone, nullptr);
    EXPECT_EQ(speakers->isDefault, 1);
    EXPECT_EQ(microphone->isDefault, 1);
    EXPECT_EQ(speakers->state, 1u);
    EXPECT_EQ(microphone->flow, 1);
    ASSERT_NE(speakers->friendlyName, nullptr);
    EXPECT_STREQ(speakers->friendlyName, "Tavo-Null-Sink");
    EXPECT_EQ(findDevice(capture, "tavo_null"), nullptr);

    // Appends: the list is not cleared first.
    std::list<AudioDevInfo> appended(1);
    ASSERT_EQ(ListDevices(appended, eCapture), 0);
    ASSERT_GE(appended.size(), 2u);
    EXPECT_EQ(appended.front().id, nullptr);
    EXPECT_EQ(appended.front().flow, -1);

    // Copies own their strings.
    AudioDevInfo copy(*speakers);
    ASSERT_NE(copy.id, speakers->id);
    EXPECT_STREQ(copy.id, "tavo_null");
}

struct OpenCase
{
    const char *name;
    bool byDefault;
    int capture; // for the default endpoints
    const char *id; // for openDevice
    long expectedResult;
    const char *expectedId;
};

void PrintTo(const OpenCase &c, std::ostream *os)
{
    *os << c.name;
}

class SoundCapOpen : public testing::TestWithParam<OpenCase>
{
};

TEST_P(SoundCapOpen, OpensTheRightEndpointWithFloatFormat)
{
    const OpenCase &c = GetParam();
    CapPtr cap = makeCapture();
    const long rc = c.byDefault ? cap->openDefaultDevice(c.capture) : cap->openDevice(c.id);
    ASSERT_EQ(rc, c.expectedResult);
    SoundCapFormat format {};
    std::string id = "untouched";
    cap->getDeviceId(id);
    if (rc != 0) {
        EXPECT_EQ(cap->getFormat(&format), SoundCapErrors::NotOpened);
        EXPECT_EQ(id, "untouched");
        EXPECT_EQ(cap->start(), SoundCapErrors::NotOpened);
        return;
    }
    EXPECT_EQ(id, c.expectedId);
    ASSERT_EQ(cap->getFormat(&format), 0);
    EXPECT_EQ(format.sampleFormat, 3);
    EXPECT_EQ(format.bitsPerSample, 32);
    EXPECT_EQ(format.blockAlign, 4 * format.channels);
    EXPECT_GT(format.sampleRate, 0);
    EXPECT_EQ(cap->close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundCapOpen,
    testing::Values(OpenCase { "DefaultMicrophone", true, 1, nullptr, 0, "tavo_sine" },
        OpenCase { "DefaultSpeakersInLoopback", true, 0, nullptr, 0, "tavo_null" },
        OpenCase { "SinkById", false, 0, "tavo_null", 0, "tavo_null" },
        OpenCase { "SourceById", false, 0, "tavo_sine", 0, "tavo_sine" },
        OpenCase { "UnknownId", false, 0, "no_such_endpoint", SoundCapErrors::EndpointNotFound, "" },
        OpenCase { "NullId", false, 0, nullptr, SoundCapErrors::NotOpened, "" }),
    [](const testing::TestParamInfo<OpenCase> &info) { return std::string(info.param.name); });

TEST(SoundCapCapture, SpeakersInLoopbackAreStereoFloatAtTheSinkRate)
{
    CapPtr cap = makeCapture();
    ASSERT_EQ(cap->openDefaultDevice(0), 0);
    SoundCapFormat format {};
    ASSERT_EQ(cap->getFormat(&format), 0);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.sampleFormat, 3);
    EXPECT_EQ(format.bitsPerSample, 32);
    EXPECT_EQ(format.blockAlign, 8);
    // "0	tavo_null	module-null-sink.c	float32le 2ch 44100Hz	IDLE"
    const QString sinks = pactl({ "list", "short", "sinks" });
    const QRegularExpressionMatch m = QRegularExpression("tavo_null\\s.*\\s(\\d+)Hz").match(sinks);
    ASSERT_TRUE(m.hasMatch()) << sinks.toStdString();
    EXPECT_EQ(format.sampleRate, m.captured(1).toInt());
}

TEST(SoundCapCapture, SecondOpenKeepsTheFirstEndpointAndStartTwiceIsRefused)
{
    CapPtr cap = makeCapture();
    EXPECT_EQ(cap->start(), SoundCapErrors::NotOpened);
    ASSERT_EQ(cap->openDevice("tavo_sine"), 0);
    EXPECT_EQ(cap->openDefaultDevice(0), 0);
    std::string id;
    cap->getDeviceId(id);
    EXPECT_EQ(id, "tavo_sine");

    CountingNotify notify;
    notify.channels = 1;
    cap->setNotify(&notify);
    ASSERT_EQ(cap->start(), 0);
    EXPECT_EQ(cap->start(), SoundCapErrors::AlreadyStarted);
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> guard(notify.lock);
        return notify.loudFrames > 4410;
    })) << "the sine source is not silent";
    EXPECT_EQ(cap->stop(), 0);
    EXPECT_EQ(notify.started, 1);
    EXPECT_EQ(notify.stopped, 1);
    EXPECT_EQ(notify.lastStopCode, 0);
    EXPECT_EQ(cap->close(), 0);
    EXPECT_EQ(cap->openDevice("tavo_null"), 0) << "a closed object is not opened again";
    EXPECT_EQ(cap->start(), SoundCapErrors::NotOpened);
}

// On the engine behind the capture object, whose loop turns tell when a turn that began
// after the pause has ended.
TEST(SoundCapCapture, PausedCaptureDeliversNothing)
{
    CountingNotify notify; // outlives the capture
    notify.channels = 1;
    SoundCapCoreAudioApi cap;
    ASSERT_EQ(cap.openDevice("tavo_sine"), 0);
    cap.setNotify(&notify);
    ASSERT_EQ(cap.start(), 0);
    ASSERT_TRUE(waitUntil([&] { return notify.frames() > 0; }));
    cap.setPause(true);
    // The turn in progress may still hand over what it read; every later one sees the pause.
    const uint64_t turn = cap.loopTurns();
    ASSERT_TRUE(waitUntil([&] { return cap.loopTurns() > turn; }));
    const int64_t atPause = notify.frames();
    ASSERT_TRUE(waitUntil([&] { return cap.loopTurns() > turn + 3; }));
    EXPECT_EQ(notify.frames(), atPause);
    cap.setPause(false);
    ASSERT_TRUE(waitUntil([&] { return notify.frames() > atPause; }));
    cap.stop();
}

TEST(SoundCapCapture, SuspendedSinkGetsSilenceChunksAtClockPace)
{
    const QString sink = uniqueEndpointName("tavo_quiet");
    ScopedPulseModule module("module-null-sink", { "sink_name=" + sink, "rate=44100" });
    ASSERT_TRUE(module.loaded());
    CapPtr cap = makeCapture();
    ASSERT_EQ(cap->openDevice(sink.toUtf8().constData()), 0);
    CountingNotify notify;
    cap->setNotify(&notify);
    // A suspended sink renders nothing, so its monitor stays quiet.
    bool suspended = false;
    pactl({ "suspend-sink", sink, "1" }, &suspended);
    ASSERT_TRUE(suspended);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(cap->start(), 0);
    ASSERT_TRUE(waitUntil([&] { return notify.frames() >= 44100; }));
    const double elapsedFrames
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() * 44100;
    cap->stop();
    std::lock_guard<std::mutex> guard(notify.lock);
    EXPECT_EQ(notify.loudFrames, 0);
    // Zeros arrive no faster than the clock runs (plus the chunk in progress).
    EXPECT_LE(notify.silentFrames, elapsedFrames + 440 * 2);
    for (int frames : notify.chunkSizes)
        EXPECT_EQ(frames, 440);
}

} // namespace

namespace {

TEST(SoundCapCapture, SoundPlayedIntoTheSinkArrivesInLoopback)
{
    const QString sink = uniqueEndpointName("tavo_loud");
    ScopedPulseModule module("module-null-sink", { "sink_name=" + sink, "rate=48000" });
    ASSERT_TRUE(module.loaded());
    QTemporaryDir dir;
    const QString wav = dir.filePath("tone.wav");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", { "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=1000:duration=1", wav });
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    ASSERT_EQ(ffmpeg.exitCode(), 0);

    CapPtr cap = makeCapture();
    ASSERT_EQ(cap->openDevice(sink.toUtf8().constData()), 0);
    CountingNotify notify;
    cap->setNotify(&notify);
    ASSERT_EQ(cap->start(), 0);
    QProcess paplay;
    paplay.start("paplay", { "-d", sink, wav });
    ASSERT_TRUE(paplay.waitForFinished(30000));
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> guard(notify.lock);
        return notify.loudFrames > 24000;
    }));
    cap->stop();
}

} // namespace

namespace {

// Follows a mono stream frame by frame for runs of zero frames. A 440 Hz tone has isolated
// zero samples where it crosses zero exactly (a packet may even consist of one): a single
// zero between samples of opposite signs is the tone; any other run of zeros was put in.
class ZeroRunNotify : public CountingNotify
{
public:
    struct Run
    {
        int64_t start = 0;
        int64_t length = 0;
        bool beforeSound = false;
        std::chrono::steady_clock::time_point seen;
    };

    void onAudioData(const unsigned char *data, int frames) override
    {
        CountingNotify::onAudioData(data, frames);
        std::lock_guard<std::mutex> guard(lock);
        const float *samples = reinterpret_cast<const float *>(data);
        for (int i = 0; i < frames; ++i, ++position) {
            if (samples[i] != 0.f) {
                if (!(run.length == 1 && last * samples[i] < 0.f))
                    closeRun();
                run = Run();
                last = samples[i];
                if (firstSound < 0)
                    firstSound = position;
                continue;
            }
            if (run.length++ == 0) {
                run.start = position;
                run.beforeSound = firstSound < 0;
                run.seen = std::chrono::steady_clock::now();
            }
        }
    }

    // Frames since the first non-zero one.
    int64_t soundFrames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return firstSound < 0 ? 0 : position - firstSound;
    }

    // Lock held, once the stream has stopped. A lone zero that ends it may be the tone's.
    void endStream()
    {
        if (run.length > 1)
            closeRun();
        run = Run();
    }

    // Records the run in progress as put in; a zero opening the stream may be the tone's.
    void closeRun()
    {
        if (run.length > 1 || (run.length == 1 && run.start > 0))
            runs.push_back(run);
        run = Run();
    }

    int64_t position = 0;
    int64_t firstSound = -1;
    float last = 0.f;
    Run run;
    std::vector<Run> runs;
};

// A sine source keeps a fixed latency of two seconds and hands over its audio in blocks of
// that length; a microphone delivers every few milliseconds.
TEST(SoundCapCapture, BlockSourceArrivesWholeInSmallPacketsWithNoSilenceBetweenBlocks)
{
    const QString source = uniqueEndpointName("tavo_block");
    ScopedPulseModule module("module-sine-source", { "source_name=" + source, "rate=44100", "frequency=440" });
    ASSERT_TRUE(module.loaded());
    CapPtr cap = makeCapture();
    ASSERT_EQ(cap->openDevice(source.toUtf8().constData()), 0);
    SoundCapFormat format {};
    ASSERT_EQ(cap->getFormat(&format), 0);
    ASSERT_EQ(format.channels, 1);
    ZeroRunNotify notify;
    notify.channels = 1;
    cap->setNotify(&notify);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(cap->start(), 0);
    // Past the first block into the second and third.
    ASSERT_TRUE(waitUntil([&] { return notify.soundFrames() >= 44100 * 9 / 2; }, std::chrono::seconds(30)));
    cap->stop();

    std::lock_guard<std::mutex> guard(notify.lock);
    notify.endStream();
    for (const ZeroRunNotify::Run &run : notify.runs) {
        if (run.beforeSound) {
            // The first block keeps the source's own schedule: only when it is later than a
            // whole block after the start (a loaded machine) is the wait filled with zeros.
            EXPECT_GE(run.seen - begin, std::chrono::seconds(2))
                << "zeros before the first block's time had passed: " << run.length << " frames";
        } else {
            ADD_FAILURE() << "the time between blocks was filled with zeros: " << run.length << " frames at frame "
                          << run.start;
        }
    }
    int largest = 0;
    for (int frames : notify.chunkSizes)
        largest = std::max(largest, frames);
    // About 10 ms a packet, as from any capture endpoint.
    EXPECT_LE(largest, 44100 / 20);
    EXPECT_GE(notify.chunkSizes.size(), static_cast<size_t>(notify.loudFrames / (44100 / 20)));
}

} // namespace
