// Preview levels of the test sound server's default microphone, a 440 Hz sine of amplitude
// 0.5 (mean square 0.125, about -9 dB), which hands over its audio in two-second blocks.
#include "IKsModuleAudio.h"
#include "IKsModuleAudioCbk.h"
#include "KsAudioDeviceRecord.h"
#include "KsAudioParams.h"
#include "PulseTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

class LevelRecorder : public IKsModuleAudioCbk
{
public:
    void OnStarted(const char *) override { }
    void OnStoped(const char *, long) override { }
    void OnDeviceStateChanged(const char *, unsigned long) override { }
    void OnVolume(const char *szDeviceId, float level) override
    {
        std::lock_guard<std::mutex> guard(lock);
        levels[szDeviceId ? szDeviceId : ""].push_back(level);
    }

    size_t count(const std::string &id)
    {
        std::lock_guard<std::mutex> guard(lock);
        return levels[id].size();
    }

    std::mutex lock;
    std::map<std::string, std::vector<float>> levels;
};

std::string defaultEndpoint(int flow)
{
    std::list<KsAudioDeviceRecord> devices;
    EXPECT_EQ(listAudioDevices(devices), 0);
    for (const KsAudioDeviceRecord &d : devices)
        if (d.flow == flow && d.isDefault)
            return d.id;
    return std::string();
}

TEST(AudioPreviewLevels, DefaultMicrophoneGivesSteadyLevelsOfItsPowerUnderTheListedId)
{
    const std::string microphone = defaultEndpoint(1);
    ASSERT_EQ(microphone, "tavo_sine");
    LevelRecorder recorder;
    std::unique_ptr<IKsModuleAudio> audio(createAudioModule(1));
    audio->registerCallback(&recorder);
    const KsAudioParams params;
    ASSERT_EQ(audio->initDefault(2, &params), 0);
    ASSERT_EQ(audio->start(nullptr), 0);
    // Over two blocks of the source: about 10 ms a reading.
    const bool enough = waitUntil([&] { return recorder.count(microphone) >= 400; }, std::chrono::seconds(30));
    audio->stop();
    audio->release();
    ASSERT_TRUE(enough) << recorder.count(microphone) << " readings";

    std::lock_guard<std::mutex> guard(recorder.lock);
    const std::vector<float> &levels = recorder.levels[microphone];
    size_t silent = 0, nearPower = 0;
    for (float db : levels) {
        silent += std::isfinite(db) ? 0 : 1;
        nearPower += (db > -12.f && db < -8.f) ? 1 : 0;
    }
    EXPECT_EQ(silent, 0u) << "of " << levels.size() << " readings";
    // A packet that ends within a period of the sine reads a little off its power.
    EXPECT_GE(nearPower, levels.size() * 95 / 100) << "of " << levels.size() << " readings";
}

} // namespace
