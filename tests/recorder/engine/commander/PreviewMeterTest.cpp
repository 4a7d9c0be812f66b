// The microphone meter's feed: a real preview audio module with the test sound server's
// sine microphone and a quiet system sound, through the level adapter the commander uses.
#include "IKsModuleAudio.h"
#include "KsAudioCallBackImp.h"
#include "KsAudioParams.h"
#include "PulseTestTools.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

TEST(AudioCallBackImp, QuietSystemSoundDoesNotStarveTheMicrophoneOfAPreviewModule)
{
    // A sink of this test alone, suspended: its monitor delivers nothing, so the capture
    // library fills it with zeros in bursts, as for speakers that play nothing.
    const QString sink = uniqueEndpointName("tavo_meter");
    ScopedPulseModule module("module-null-sink", { "sink_name=" + sink, "rate=44100" });
    ASSERT_TRUE(module.loaded());
    bool suspended = false;
    pactl({ "suspend-sink", sink, "1" }, &suspended);
    ASSERT_TRUE(suspended);

    KsAudioCallBackImp adapter;
    std::mutex lock;
    std::vector<std::pair<QString, int>> reports;
    QObject::connect(
        &adapter, &KsAudioCallBackImp::sigVolumeChanged, &adapter,
        [&](const QString &id, const int &percent) {
            std::lock_guard<std::mutex> guard(lock);
            reports.emplace_back(id, percent);
        },
        Qt::DirectConnection);
    auto reportCount = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return reports.size();
    };

    std::unique_ptr<IKsModuleAudio> audio(createAudioModule(1));
    audio->registerCallback(&adapter);
    const KsAudioParams params;
    ASSERT_EQ(audio->init({ "tavo_sine", sink.toStdString() }, &params), 0);
    ASSERT_EQ(audio->start(nullptr), 0);
    // Fifteen reports, one per 200 ms at most: over a block boundary of the sine source.
    const bool enough = waitUntil([&] { return reportCount() >= 15; }, std::chrono::seconds(30));
    audio->stop();
    audio->release();
    ASSERT_TRUE(enough);

    std::lock_guard<std::mutex> guard(lock);
    int microphone = 0, microphoneAtItsLevel = 0;
    for (const auto &r : reports) {
        if (r.first != "tavo_sine") {
            EXPECT_EQ(r.first, sink);
            continue;
        }
        ++microphone;
        // -9 dB is 83 %.
        microphoneAtItsLevel += (r.second >= 75 && r.second <= 88) ? 1 : 0;
    }
    // The microphone delivers every few milliseconds, the quiet monitor twice a second.
    EXPECT_GE(microphone, static_cast<int>(reports.size()) * 2 / 3) << "of " << reports.size() << " reports";
    EXPECT_GE(microphoneAtItsLevel, microphone * 9 / 10) << "of " << microphone << " microphone reports";
}

} // namespace
