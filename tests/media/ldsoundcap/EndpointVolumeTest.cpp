#include "EndpointVolumeWatcher.h"
#include "PulseTestTools.h"
#include "SoundCapCoreAudioApi.h"
#include "SoundCapErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// One kind of endpoint: how it is made on the server and how its volume and mute are set.
struct VolumeCase
{
    const char *name;
    const char *module;
    const char *nameArgument; // "sink_name" or "source_name"
    const char *setVolume; // pactl command
    const char *setMute;
};

void PrintTo(const VolumeCase &c, std::ostream *os)
{
    *os << c.name;
}

class EndpointVolume : public ::testing::TestWithParam<VolumeCase>
{
protected:
    void SetVolume(const QString &endpoint, const QString &level)
    {
        bool ok = false;
        pactl({ GetParam().setVolume, endpoint, level }, &ok);
        ASSERT_TRUE(ok) << endpoint.toStdString();
    }
    void SetMute(const QString &endpoint, bool muted)
    {
        bool ok = false;
        pactl({ GetParam().setMute, endpoint, muted ? "1" : "0" }, &ok);
        ASSERT_TRUE(ok) << endpoint.toStdString();
    }
    bool WaitVolume(const SoundCapCoreAudioApi &engine, float expected)
    {
        return waitUntil([&] { return std::fabs(engine.masterVolume() - expected) < 0.01f; });
    }
};

// The opened endpoint's changes are kept (clamped to 0..1); another endpoint's never are. Each
// change of the other endpoint is followed by one of the opened endpoint and its arrival is
// awaited: the server reports in order, so a leak would have shown by then.
TEST_P(EndpointVolume, KeepsTheOpenedEndpointsVolumeAndMuteOnly)
{
    const VolumeCase &c = GetParam();
    const QString opened = uniqueEndpointName("tavo_vol_a");
    const QString other = uniqueEndpointName("tavo_vol_b");
    ScopedPulseModule a(c.module, { QString(c.nameArgument) + "=" + opened });
    ScopedPulseModule b(c.module, { QString(c.nameArgument) + "=" + other });
    ASSERT_TRUE(a.loaded() && b.loaded());

    SoundCapCoreAudioApi engine;
    ASSERT_EQ(engine.openDevice(opened.toUtf8().constData()), 0);
    EXPECT_FLOAT_EQ(engine.masterVolume(), 1.0f);
    EXPECT_EQ(engine.muted(), 0);

    SetMute(other, true);
    SetVolume(other, "20%");
    SetVolume(opened, "60%");
    ASSERT_TRUE(WaitVolume(engine, 0.6f)) << engine.masterVolume();
    EXPECT_EQ(engine.muted(), 0);

    SetMute(opened, true);
    ASSERT_TRUE(waitUntil([&] { return engine.muted() == 1; }));
    SetMute(other, false);
    SetVolume(other, "90%");
    SetVolume(opened, "30%");
    ASSERT_TRUE(WaitVolume(engine, 0.3f)) << engine.masterVolume();
    EXPECT_EQ(engine.muted(), 1);

    // Amplified above the normal level: kept as the whole scale.
    SetVolume(opened, "150%");
    ASSERT_TRUE(WaitVolume(engine, 1.0f)) << engine.masterVolume();

    EXPECT_EQ(engine.close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Endpoints, EndpointVolume,
    ::testing::Values(
        // A loopback capture follows the sink it records, not the sink's monitor.
        VolumeCase { "LoopbackOfASink", "module-null-sink", "sink_name", "set-sink-volume", "set-sink-mute" },
        VolumeCase { "Microphone", "module-sine-source", "source_name", "set-source-volume", "set-source-mute" }),
    [](const ::testing::TestParamInfo<VolumeCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(EndpointVolumeWatch, UnknownEndpointCannotBeWatched)
{
    EndpointVolumeWatcher watcher;
    EXPECT_EQ(watcher.open("tavo_no_such_endpoint", true), SoundCapErrors::VolumeRegisterFailed);
    EXPECT_EQ(watcher.close(), 0);
    EXPECT_FLOAT_EQ(watcher.volume(), 1.0f);
    EXPECT_EQ(watcher.muted(), 0);
}

} // namespace
