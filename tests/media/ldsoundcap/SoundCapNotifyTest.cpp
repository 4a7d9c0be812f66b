#include "LdSoundCapAPI.h"
#include "PulseTestTools.h"
#include "SoundCapErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace LdAudio::SoundCapAPI;

namespace {

using StateEvent = std::pair<std::string, unsigned long>;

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
    std::atomic<long> stopCode { -1 };
};

struct CapDeleter
{
    void operator()(ILdSoundCapSrv *p) const { DestoryInstance(&p); }
};

std::unique_ptr<ILdSoundCapSrv, CapDeleter> openCapture(const std::string &id, ISoundCapNotify *notify)
{
    ILdSoundCapSrv *p = nullptr;
    CreateInstance(&p);
    std::unique_ptr<ILdSoundCapSrv, CapDeleter> cap(p);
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
    auto speakers = openCapture("tavo_null", &onSpeakers);
    ASSERT_EQ(microphone->start(), 0);

    module.unload();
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

} // namespace
