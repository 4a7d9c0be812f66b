/*
 * Checks the audio device manager and the audio module against the test sound server. It covers
 * the device listing with its default microphone and speakers, state notices when a source module
 * is unloaded and reloaded, a manager that is destroyed or closed without being opened, and
 * preview level callbacks. Callbacks may arrive on other threads, so each log appends under a
 * mutex and the test polls it with waitUntil. The last test runs on a separate server named
 * "lonely" to check a machine without a microphone.
 */
#include "IKsAudioDeviceMgr.h"
#include "IKsAudioDeviceStatusNotify.h"
#include "IKsModuleAudio.h"
#include "IKsModuleAudioCbk.h"
#include "KsAudioDeviceRecord.h"
#include "PulseTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The lock guards events because the test polls has() while notices may still be appended.
class StatusLog : public IKsAudioDeviceStatusNotify
{
public:
    void onDeviceStateChanged(const char *id, unsigned long state) override
    {
        std::lock_guard<std::mutex> guard(lock);
        events.emplace_back(id, state);
    }
    bool has(const std::string &id, unsigned long state)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const auto &e : events)
            if (e.first == id && e.second == state)
                return true;
        return false;
    }
    std::mutex lock;
    std::vector<std::pair<std::string, unsigned long>> events;
};

TEST(AudioDevices, ListingHasBothFlowsWithTheirDefaults)
{
    std::list<KsAudioDeviceRecord> devices;
    // Every listed device is expected to be in state 1. "tavo_sine" is the default with flow 1 and
    // "tavo_null" the default with flow 0.
    ASSERT_EQ(listAudioDevices(devices), 0);
    bool microphone = false, speakers = false;
    for (const KsAudioDeviceRecord &d : devices) {
        EXPECT_EQ(d.state, 1);
        if (d.id == "tavo_sine") {
            microphone = true;
            EXPECT_EQ(d.flow, 1);
            EXPECT_TRUE(d.isDefault);
        }
        if (d.id == "tavo_null") {
            speakers = true;
            EXPECT_EQ(d.flow, 0);
            EXPECT_TRUE(d.isDefault);
            EXPECT_EQ(d.name, "Tavo-Null-Sink");
        }
    }
    EXPECT_TRUE(microphone);
    EXPECT_TRUE(speakers);
}

TEST(AudioDevices, UnpluggedAndReturningMicrophoneIsReported)
{
    const QString name = uniqueEndpointName("tavo_mic");
    const std::string id = name.toStdString();
    // A unique source name keeps this module apart from the fixed "tavo_sine" and from earlier
    // runs.
    ScopedPulseModule module("module-sine-source", { "source_name=" + name });
    ASSERT_TRUE(module.loaded());
    StatusLog log;
    std::unique_ptr<IKsAudioDeviceMgr> manager(createAudioDeviceMgr());
    manager->registerCallback(&log);
    ASSERT_EQ(manager->open(), 0);
    // Unloading the module removes the source, and the log must then show state 4 for its id.
    // Reloading it must bring state 1.
    module.unload();
    EXPECT_TRUE(waitUntil([&] { return log.has(id, 4); }));
    ASSERT_TRUE(module.reload());
    EXPECT_TRUE(waitUntil([&] { return log.has(id, 1); }));
    EXPECT_EQ(manager->close(), 0);
}

TEST(AudioDevices, ManagerNeverOpenedIsDestroyedCleanly)
{
    std::unique_ptr<IKsAudioDeviceMgr> manager(createAudioDeviceMgr());
    // A manager that was never opened is destroyed, and a second one is closed without opening;
    // the close must return 0.
    manager.reset();
    std::unique_ptr<IKsAudioDeviceMgr> other(createAudioDeviceMgr());
    EXPECT_EQ(other->close(), 0);
}

class LevelLog : public IKsModuleAudioCbk
{
public:
    void OnStarted(const char *) override { }
    void OnStoped(const char *, long) override { }
    void OnDeviceStateChanged(const char *, unsigned long) override { }
    void OnVolume(const char *id, float level) override
    {
        std::lock_guard<std::mutex> guard(lock);
        levels.emplace_back(id, level);
    }
    std::mutex lock;
    std::vector<std::pair<std::string, float>> levels;
};

TEST(AudioDevices, PreviewOfTheDefaultsDeliversLevels)
{
    LevelLog log;
    std::unique_ptr<IKsModuleAudio> preview(createAudioModule(1));
    preview->registerCallback(&log);
    const KsAudioParams params;
    ASSERT_EQ(preview->initDefault(2, &params), 0);
    ASSERT_EQ(preview->start(nullptr), 0);
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> guard(log.lock);
        for (const auto &l : log.levels)
            if (l.first == "tavo_sine")
                return true;
        return false;
    }));
    preview->stop();
    std::lock_guard<std::mutex> guard(log.lock);
    for (const auto &l : log.levels) {
        // Only finite readings are checked against the sine's power.
        if (l.first == "tavo_sine" && std::isfinite(l.second)) {
            // A 0.5 amplitude mono sine: mean square 0.125, about -9 dB.
            EXPECT_NEAR(l.second, -9.03, 1.0);
        }
    }
}

} // namespace

namespace {

TEST(AudioDevices, WithoutMicrophoneTheDefaultsAreTheSystemSoundAlone)
{
    // On a machine without a microphone the server makes the speakers' monitor the default
    // source; it must not be taken for a microphone next to the system sound.
    ScopedPulseServer server("lonely");
    ASSERT_TRUE(server.running());
    std::list<KsAudioDeviceRecord> devices;
    ASSERT_EQ(listAudioDevices(devices), 0);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front().id, "lonely");

    LevelLog log;
    std::unique_ptr<IKsModuleAudio> audio(createAudioModule(1));
    audio->registerCallback(&log);
    const KsAudioParams params;
    // On this server the call with 1 is refused with -1, while the call with 2 starts. Every level
    // then comes from "lonely" alone.
    EXPECT_EQ(audio->initDefault(1, &params), -1);
    ASSERT_EQ(audio->initDefault(2, &params), 0);
    ASSERT_EQ(audio->start(nullptr), 0);
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> guard(log.lock);
        return !log.levels.empty();
    }));
    audio->stop();
    audio->release();
    std::lock_guard<std::mutex> guard(log.lock);
    for (const auto &l : log.levels)
        EXPECT_EQ(l.first, "lonely");
}

} // namespace
