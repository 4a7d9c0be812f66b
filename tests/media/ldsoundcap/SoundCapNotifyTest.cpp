/*
 * Exercises the sound capture service's notifications against a running PulseAudio server. It
 * covers endpoint state reports to the machine-wide watcher and to each capture's own watcher when
 * a source module is unloaded and reloaded. It also covers a capture that follows the default
 * source once its own source disappears. The watcher classes record callbacks under a mutex, and
 * the test thread polls them with waitUntil because the reports arrive on their own schedule.
 * Unloading and reloading a sine-wave module through ScopedPulseModule stands in for unplugging
 * and plugging a device.
 */
#include "CapturePtr.h"
#include "LdSoundCapAPI.h"
#include "PulseTestTools.h"
#include "SoundCapErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace LdAudio::SoundCapAPI;

namespace {

using StateEvent = std::pair<std::string, unsigned long>;

// Keeps (id, state) reports under a mutex, so the notify callbacks and the polling test thread can
// use it at once. Lookups scan every event, so the order of reports and any duplicates do not
// matter.
class StateLog
{
public:
    void add(const char *id, unsigned long state)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.emplace_back(id, state);
    }
    bool has(const std::string &id, unsigned long state)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const StateEvent &e : m_events)
            if (e.first == id && e.second == state)
                return true;
        return false;
    }
    bool mentions(const std::string &id)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const StateEvent &e : m_events)
            if (e.first == id)
                return true;
        return false;
    }

private:
    std::mutex m_lock;
    std::vector<StateEvent> m_events;
};

class EndpointWatcher : public IEndPointChangedNotify
{
public:
    void onEndPointStateChanged(const char *id, unsigned long state) override { log.add(id, state); }
    StateLog log;
};

class CaptureWatcher : public ISoundCapNotify
{
public:
    void onCaptureStarted() override { }
    void onCaptureStopped(long code) override { stopCode = code; }
    void onDeviceStateChanged(const char *id, unsigned long state) override { log.add(id, state); }
    void onVolumeChanged(float, int) override { }
    void onAudioData(const unsigned char *, int) override { }
    StateLog log;
    // Stays -1 until onCaptureStopped runs, so a test can tell "no stop yet" from a stop with code
    // 0.
    std::atomic<long> stopCode { -1 };
};

// The open is only EXPECTed, so a failure is reported but the capture is still returned to the
// caller.
CapPtr openCapture(const std::string &id, ISoundCapNotify *notify)
{
    ILdSoundCapSrv *p = nullptr;
    CreateInstance(&p);
    CapPtr cap(p);
    cap->setNotify(notify);
    EXPECT_EQ(cap->openDevice(id.c_str()), 0) << id;
    return cap;
}

TEST(SoundCapNotify, SourceRemovedAndBackIsReportedToItsWatchers)
{
    // A private sine source stands in for a microphone that is unplugged and plugged again.
    const QString name = uniqueEndpointName("tavo_mic");
    const std::string id = name.toStdString();
    ScopedPulseModule module("module-sine-source", { "source_name=" + name, "frequency=440" });
    ASSERT_TRUE(module.loaded());

    EndpointWatcher machine;
    ASSERT_EQ(LdEndPointNotifySrv::Open(&machine), 0);
    CaptureWatcher onMicrophone, onSpeakers;
    auto microphone = openCapture(id, &onMicrophone);
    // This second capture is opened but never started; it only serves to show that its watcher
    // hears nothing about the microphone.
    auto speakers = openCapture("tavo_null", &onSpeakers);
    ASSERT_EQ(microphone->start(), 0);

    module.unload();
    // Both the machine-wide watcher and the capture's own watcher must log state 4 for the removed
    // id, and state 1 after the reload below.
    EXPECT_TRUE(waitUntil([&] { return machine.log.has(id, 4); }));
    EXPECT_TRUE(waitUntil([&] { return onMicrophone.log.has(id, 4); }));
    // The capture of a removed source ends with its read error.
    EXPECT_TRUE(waitUntil([&] { return onMicrophone.stopCode == SoundCapErrors::PacketSizeFailed; }));

    ASSERT_TRUE(module.reload());
    EXPECT_TRUE(waitUntil([&] { return machine.log.has(id, 1); }));
    EXPECT_TRUE(waitUntil([&] { return onMicrophone.log.has(id, 1); }));
    EXPECT_FALSE(onSpeakers.log.mentions(id)) << "another endpoint's changes are not reported";

    microphone->stop();
    EXPECT_EQ(LdEndPointNotifySrv::Close(), 0);
}

TEST(SoundCapNotify, ClosedServiceReportsNothingAndCloseTwiceIsHarmless)
{
    const QString name = uniqueEndpointName("tavo_mic");
    EndpointWatcher machine;
    ASSERT_EQ(LdEndPointNotifySrv::Open(&machine), 0);
    EXPECT_EQ(LdEndPointNotifySrv::Close(), 0);
    EXPECT_EQ(LdEndPointNotifySrv::Close(), 0);
    {
        // The module is loaded and unloaded inside this scope while no service is open, so a
        // report of it reaching machine would fail the check below.
        ScopedPulseModule module("module-sine-source", { "source_name=" + name });
        ASSERT_TRUE(module.loaded());
    }
    // A second watcher sees the next change, so the first one had its chance.
    EndpointWatcher later;
    ASSERT_EQ(LdEndPointNotifySrv::Open(&later), 0);
    ScopedPulseModule again("module-sine-source", { "source_name=" + name });
    ASSERT_TRUE(waitUntil([&] { return later.log.has(name.toStdString(), 1); }));
    EXPECT_FALSE(machine.log.mentions(name.toStdString()));
    EXPECT_EQ(LdEndPointNotifySrv::Close(), 0);
}

// Records what a capture that follows the default endpoint carries: whose sound, and how
// many frames of sound and of silence came after each change.
class FollowWatcher : public ISoundCapNotify
{
public:
    void onCaptureStarted() override { }
    void onCaptureStopped(long code) override { stopCode = code; }
    void onDeviceStateChanged(const char *, unsigned long) override { }
    void onVolumeChanged(float, int) override { }
    // Treats the buffer as interleaved floats, frames * channels of them. The whole callback
    // counts as sound if any sample's magnitude passes 0.01, and as silence otherwise.
    void onAudioData(const unsigned char *data, int frames) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        float peak = 0;
        const auto *samples = reinterpret_cast<const float *>(data);
        for (int i = 0; i < frames * channels; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        (peak > 0.01f ? soundFrames : silentFrames) += frames;
    }
    void onCaptureEndpointChanged(const char *id) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        changes.push_back(id);
        // Zeroing both counters on each change lets a test wait for audio from the new endpoint
        // without frames from the old one counting.
        soundFrames = silentFrames = 0;
    }
    std::vector<std::string> changesSoFar()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return changes;
    }
    // Frames since the last change.
    long long sound()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return soundFrames;
    }
    long long silence()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return silentFrames;
    }

    // Must be set from getFormat before start, because onAudioData uses it to size its scan.
    int channels = 1;
    std::atomic<long> stopCode { -1 };

private:
    std::mutex m_lock;
    std::vector<std::string> changes;
    long long soundFrames = 0;
    long long silentFrames = 0;
};

// A microphone unplugged while it records: the capture goes on from the system's default
// source (in the microphone's own format), in silence once there is no source at all, and
// back on the microphone when it is plugged in again. A server of its own: the test changes
// the default source.
TEST(SoundCapFollow, LostMicrophoneGoesOnFromTheDefaultThenInSilenceAndBackOnItself)
{
    ScopedPulseServer server("follow_sink");
    ASSERT_TRUE(server.running());
    ScopedPulseModule chosen("module-sine-source", { "source_name=chosen_mic", "frequency=440", "rate=44100" });
    ScopedPulseModule standIn("module-sine-source", { "source_name=standin_mic", "frequency=880", "rate=48000" });
    ASSERT_TRUE(chosen.loaded());
    ASSERT_TRUE(standIn.loaded());
    bool ok = false;
    // Making standin_mic the default gives the capture a source to move to once chosen_mic is
    // unloaded.
    pactl({ "set-default-source", "standin_mic" }, &ok);
    ASSERT_TRUE(ok);

    FollowWatcher watcher;
    auto capture = openCapture("chosen_mic", &watcher);
    SoundCapFormat format {};
    ASSERT_EQ(capture->getFormat(&format), 0);
    watcher.channels = format.channels;
    ASSERT_EQ(capture->setFollowDefault(true), 0);
    ASSERT_EQ(capture->start(), 0);
    // sampleRate / 4 frames is a quarter of a second's worth, e.g. 11025 frames at 44100 Hz.
    ASSERT_TRUE(waitUntil([&] { return watcher.sound() > format.sampleRate / 4; }));

    chosen.unload();
    // The list must hold exactly standin_mic; any extra change report fails the comparison.
    ASSERT_TRUE(waitUntil([&] { return watcher.changesSoFar() == std::vector<std::string> { "standin_mic" }; }));
    EXPECT_TRUE(waitUntil([&] { return watcher.sound() > format.sampleRate / 2; })) << "the default is heard";

    standIn.unload();
    ASSERT_TRUE(waitUntil([&] { return watcher.changesSoFar().size() == 2; }));
    EXPECT_EQ(watcher.changesSoFar().back(), "") << "no source left: silence";
    EXPECT_TRUE(waitUntil([&] { return watcher.silence() > format.sampleRate; })) << "silence at the clock's pace";
    // Stays 0 because the change to the empty id zeroed the counter, and only silent frames
    // arrived after it.
    EXPECT_EQ(watcher.sound(), 0);

    ASSERT_TRUE(chosen.reload());
    ASSERT_TRUE(waitUntil([&] { return watcher.changesSoFar().size() == 3; }));
    EXPECT_EQ(watcher.changesSoFar().back(), "chosen_mic");
    EXPECT_TRUE(waitUntil([&] { return watcher.sound() > format.sampleRate / 4; })) << "the microphone again";
    // Through all of it the capture never ended.
    EXPECT_EQ(watcher.stopCode, -1);
    EXPECT_EQ(capture->stop(), 0);
    // A deliberate stop reports code 0, unlike the PacketSizeFailed seen when a capture that does
    // not follow loses its source.
    EXPECT_EQ(watcher.stopCode, 0);
    std::string id;
    capture->getDeviceId(id);
    // The device id stays the one that was opened, not the endpoints the capture moved through.
    EXPECT_EQ(id, "chosen_mic");
}

TEST(SoundCapFollow, RefusedBeforeTheOpen)
{
    ILdSoundCapSrv *p = nullptr;
    ASSERT_EQ(CreateInstance(&p), 0);
    // setFollowDefault needs an opened device; before openDevice it returns NotOpened.
    EXPECT_EQ(p->setFollowDefault(true), SoundCapErrors::NotOpened);
    DestoryInstance(&p);
}

} // namespace
