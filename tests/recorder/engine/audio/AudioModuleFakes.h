/*
 * Declares test doubles around the audio module. FakeCapture and FakeMixer take the place of the
 * capture and mixing services; each records into a World struct that the test owns and shares
 * among all the fakes it creates. fakeBackends builds the factories that the module uses to create
 * and destroy them. FakeClock holds a time the test sets, FakePool gives a limited supply of audio
 * packets, and RecordingAudioCbk logs each module callback as an event. A test fills the endpoint
 * table, hands over the backends, and then drives capture with deliver() or deliverCaptured().
 */
#pragma once

#include "IKsMediaPacket.h"
#include "IKsMediaTime.h"
#include "IKsModuleAudioCbk.h"
#include "IKsModulePoolMgr.h"
#include "KsAudioBackends.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A capture object whose endpoints exist only in the test's table; the test delivers its data.
class FakeCapture : public LdAudio::SoundCapAPI::ILdSoundCapSrv
{
public:
    // The format that getFormat and deliver() use, and whether the endpoint is the default for
    // capture or for render.
    struct Endpoint
    {
        LdAudio::SoundCapAPI::SoundCapFormat format;
        bool isDefaultCapture = false;
        bool isDefaultRender = false;
    };
    // Shared by every FakeCapture a test creates: the endpoint table, the live objects, counters
    // of creations, destructions and closes, and the result start() gives.
    struct World
    {
        std::map<std::string, Endpoint> endpoints;
        std::vector<FakeCapture *> live;
        int created = 0;
        int destroyed = 0;
        int closes = 0;
        long startResult = 0;
    };

    explicit FakeCapture(World &world)
        : m_world(world)
    { }
    long openDefaultDevice(int capture) override;
    long openDevice(const char *id) override;
    void setNotify(LdAudio::SoundCapAPI::ISoundCapNotify *notify) override { this->notify = notify; }
    long getFormat(LdAudio::SoundCapAPI::SoundCapFormat *out) override;
    void getDeviceId(std::string &out) override { out = id; }
    long start() override;
    long stop() override;
    long close() override;
    long setPause(bool pause) override
    {
        paused = pause;
        return 0;
    }

    // Delivers frames of the endpoint's format, all bytes set to value, unless paused.
    void deliver(int frames, unsigned char value = 0x10);
    // The same, captured agoMs before it is handed over (on the steady clock).
    void deliverCaptured(int frames, int agoMs);

    // The World is held by reference and must outlive the capture.
    World &m_world;
    std::string id;
    LdAudio::SoundCapAPI::ISoundCapNotify *notify = nullptr;
    bool opened = false;
    bool started = false;
    // While paused is set, deliver() and deliverCaptured() drop their data.
    bool paused = false;
};

// Records every push; emits one "encoded packet" per push when asked to.
class FakeMixer : public LdAudio::PrepostAPI::ILdMixSrv
{
public:
    struct Push
    {
        int input;
        int samples;
        int64_t pts;
        bool silent;
        unsigned char value; // of the first byte
    };
    struct World
    {
        std::vector<FakeMixer *> live;
        int created = 0;
        int destroyed = 0;
    };

    explicit FakeMixer(World &world)
        : m_world(world)
    { }
    int init(int count, const LdAudio::PrepostAPI::AudioFormatRecord *inputs,
        const LdAudio::PrepostAPI::AudioFormatRecord *output) override;
    void setNotify(LdAudio::PrepostAPI::IPrepostNotify *notify) override { this->notify = notify; }
    int start() override
    {
        ++starts;
        return 0;
    }
    int pushAudio(int input, const void *data, int samples, int64_t pts) override;
    int queueAudio(int, const void *, int, int64_t) override { return 0; }
    void stop() override { ++stops; }
    int uninit() override
    {
        ++uninits;
        return 0;
    }
    int drain() override
    {
        ++drains;
        return 0;
    }

    int64_t samplesOf(int input, bool silent) const;

    World &m_world;
    LdAudio::PrepostAPI::IPrepostNotify *notify = nullptr;
    std::vector<LdAudio::PrepostAPI::AudioFormatRecord> inputs;
    LdAudio::PrepostAPI::AudioFormatRecord output {};
    std::vector<Push> pushes;
    // Counts of calls to start, stop, uninit and drain.
    int starts = 0, stops = 0, uninits = 0, drains = 0;
};

KsAudioBackends fakeBackends(FakeCapture::World &captures, FakeMixer::World &mixers);

// A clock the test sets by hand.
class FakeClock : public IKsMediaTime
{
public:
    // Pausing only records the flag and reports the current time. The time moves only when the
    // test sets nowMs.
    int64_t pause(const bool &p) override
    {
        paused = p;
        return nowMs;
    }
    int reset() override { return 0; }
    int64_t getTime() override { return nowMs; }
    // Atomic, so the test may move the time while other threads call getTime.
    std::atomic<int64_t> nowMs { 0 };
    bool paused = false;
};

// A pool with a given number of free audio packets; records what is pushed.
class FakePool : public IKsModulePoolMgr
{
public:
    explicit FakePool(int freePackets);
    ~FakePool() override;
    int init() override { return 0; }
    int start() override { return 0; }
    int stop() override { return 0; }
    int uninit() override { return 0; }
    // Callback registration is refused, and only the audio side of the pool is supplied. Video and
    // photo requests get nullptr, and their pushes get -1.
    int registerCallback(ICallBack *, void *) override { return -1; }
    int setPhotoModule(IKsModulePhoto *) override { return 0; }
    int setLocalFileModule(IKsModuleLocalFile *) override { return 0; }
    IKsMediaPacket *getFreeAudioPacket(int timeoutMs) override;
    IKsMediaPacket *getFreeVideoPacket(int) override { return nullptr; }
    IKsMediaPacket *getFreePhotoPacket(int) override { return nullptr; }
    int pushAudioPacket(IKsMediaPacket *packet) override;
    int pushVideoPacket(IKsMediaPacket *) override { return -1; }
    int pushPhotoPacket(IKsMediaPacket *) override { return -1; }
    int setMaxDuration(int) override { return 0; }
    int drain() override { return 0; }

    // free holds packets still available, pushed holds those handed back, waits holds the timeout
    // of each request, and owned holds every packet created.
    std::vector<IKsMediaPacket *> free;
    std::vector<IKsMediaPacket *> pushed;
    std::vector<int> waits;
    std::vector<IKsMediaPacket *> owned;
};

// Flattens each module callback into an Event. kind names the callback, and a stop code or state
// is converted to float as its value.
class RecordingAudioCbk : public IKsModuleAudioCbk
{
public:
    void OnStarted(const char *id) override { add("started", id, 0); }
    void OnStoped(const char *id, long code) override { add("stopped", id, static_cast<float>(code)); }
    void OnDeviceStateChanged(const char *id, unsigned long state) override
    {
        add("state", id, static_cast<float>(state));
    }
    void OnVolume(const char *id, float level) override { add("volume", id, level); }

    struct Event
    {
        std::string kind;
        std::string id;
        float value;
    };
    // Returns a copy made under the lock, so a test can inspect it while callbacks keep arriving.
    std::vector<Event> events()
    {
        std::lock_guard<std::mutex> guard(lock);
        return m_events;
    }

private:
    void add(const char *kind, const char *id, float value)
    {
        std::lock_guard<std::mutex> guard(lock);
        // A null id is stored as an empty string.
        m_events.push_back({ kind, id ? id : "", value });
    }
    std::mutex lock;
    std::vector<Event> m_events;
};
