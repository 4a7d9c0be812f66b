/*
 * Implements the test doubles for the audio module. FakeCapture opens endpoints from its World
 * table and calls the registered notify only when the test delivers data or starts and stops it.
 * FakeMixer records each push. fakeBackends gives factories that create and destroy these fakes
 * and count them in their Worlds. FakePool hands out a fixed stock of packets and records what
 * comes back.
 */
#include "AudioModuleFakes.h"

#include <chrono>

#include <algorithm>

using LdAudio::SoundCapAPI::SoundCapFormat;

// A second open while already open returns 0 and keeps the first id. Otherwise it takes the first
// endpoint, in the map's key order, that is the default for the asked flow.
long FakeCapture::openDefaultDevice(int capture)
{
    if (opened)
        return 0;
    for (const auto &e : m_world.endpoints) {
        if ((capture && e.second.isDefaultCapture) || (!capture && e.second.isDefaultRender)) {
            id = e.first;
            opened = true;
            return 0;
        }
    }
    return 0x1000002;
}

long FakeCapture::openDevice(const char *name)
{
    // A null name is refused with 1, even on an object that is already open.
    if (!name)
        return 1;
    if (opened)
        return 0;
    if (!m_world.endpoints.count(name))
        return 0x1000002;
    id = name;
    opened = true;
    return 0;
}

long FakeCapture::getFormat(SoundCapFormat *out)
{
    if (!opened)
        return 1;
    *out = m_world.endpoints.at(id).format;
    return 0;
}

long FakeCapture::start()
{
    if (!opened)
        return 1;
    // World::startResult lets a test make start fail. Only a result of 0 marks the capture started
    // and sends onCaptureStarted; the result is returned either way.
    started = m_world.startResult == 0;
    if (started && notify)
        notify->onCaptureStarted();
    return m_world.startResult;
}

long FakeCapture::stop()
{
    // The stopped notice goes out only from a started capture, so a second stop sends nothing.
    if (started && notify)
        notify->onCaptureStopped(0);
    started = false;
    return 0;
}

long FakeCapture::close()
{
    // Every close is counted, even one on a capture never opened, which returns 1. The stop inside
    // sends the stopped notice if it is still running.
    ++m_world.closes;
    stop();
    return opened ? 0 : 1;
}

void FakeCapture::deliver(int frames, unsigned char value)
{
    if (paused || !notify)
        return;
    const SoundCapFormat &f = m_world.endpoints.at(id).format;
    // The buffer is frames × blockAlign bytes; for example, 10 frames at blockAlign 4 give 40
    // bytes, each set to value.
    const std::vector<unsigned char> bytes(static_cast<size_t>(frames) * f.blockAlign, value);
    notify->onAudioData(bytes.data(), frames);
}

void FakeCapture::deliverCaptured(int frames, int agoMs)
{
    if (paused || !notify)
        return;
    const SoundCapFormat &f = m_world.endpoints.at(id).format;
    const std::vector<unsigned char> bytes(static_cast<size_t>(frames) * f.blockAlign, 1);
    // The stamp is now on the steady clock, in ns, minus agoMs × 1,000,000. For example, agoMs 20
    // moves it 20,000,000 ns back.
    const int64_t nowNs
        = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
    notify->onAudioDataAt(bytes.data(), frames, nowNs - int64_t(agoMs) * 1000000);
}

int FakeMixer::init(
    int count, const LdAudio::PrepostAPI::AudioFormatRecord *in, const LdAudio::PrepostAPI::AudioFormatRecord *out)
{
    // A null input table gives -1. out must not be null, since it is read without a check.
    if (!in)
        return -1;
    inputs.assign(in, in + count);
    output = *out;
    return 0;
}

int FakeMixer::pushAudio(int input, const void *data, int samples, int64_t pts)
{
    // Silence is judged by the first byte alone, so data needs at least one byte. A 0 marks the
    // push silent, and deliver()'s default 0x10 does not.
    const unsigned char first = *static_cast<const unsigned char *>(data);
    pushes.push_back({ input, samples, pts, first == 0, first });
    return 0;
}

int64_t FakeMixer::samplesOf(int input, bool silent) const
{
    // Adds up the samples of the pushes to that input whose silent flag matches.
    int64_t total = 0;
    for (const Push &p : pushes)
        if (p.input == input && p.silent == silent)
            total += p.samples;
    return total;
}

KsAudioBackends fakeBackends(FakeCapture::World &captures, FakeMixer::World &mixers)
{
    KsAudioBackends b;
    // The lambdas hold the Worlds by reference, so the Worlds must outlive the backends. live
    // lists each fake created and not yet destroyed.
    b.createCapture = [&captures](LdAudio::SoundCapAPI::ILdSoundCapSrv **p) {
        auto *c = new FakeCapture(captures);
        captures.live.push_back(c);
        ++captures.created;
        *p = c;
        return 0L;
    };
    b.destroyCapture = [&captures](LdAudio::SoundCapAPI::ILdSoundCapSrv **p) {
        // Removes the fake from live, deletes it and sets the caller's pointer to null.
        auto *c = static_cast<FakeCapture *>(*p);
        captures.live.erase(std::remove(captures.live.begin(), captures.live.end(), c), captures.live.end());
        ++captures.destroyed;
        delete c;
        *p = nullptr;
    };
    b.createMixer = [&mixers](LdAudio::PrepostAPI::ILdMixSrv **p) {
        auto *m = new FakeMixer(mixers);
        mixers.live.push_back(m);
        ++mixers.created;
        *p = m;
        return 0L;
    };
    b.destroyMixer = [&mixers](LdAudio::PrepostAPI::ILdMixSrv **p) {
        auto *m = static_cast<FakeMixer *>(*p);
        mixers.live.erase(std::remove(mixers.live.begin(), mixers.live.end(), m), mixers.live.end());
        ++mixers.destroyed;
        delete m;
        *p = nullptr;
    };
    return b;
}

FakePool::FakePool(int freePackets)
{
    // owned keeps every packet for the destructor to release. free is a stack that
    // getFreeAudioPacket takes from the back.
    for (int i = 0; i < freePackets; ++i) {
        owned.push_back(IKsMediaPacket::create());
        free.push_back(owned.back());
    }
}

FakePool::~FakePool()
{
    for (IKsMediaPacket *p : owned)
        p->release();
}

IKsMediaPacket *FakePool::getFreeAudioPacket(int timeoutMs)
{
    // Each request logs its timeout, even when it fails. With no free packet it returns nullptr at
    // once.
    waits.push_back(timeoutMs);
    if (free.empty())
        return nullptr;
    IKsMediaPacket *p = free.back();
    free.pop_back();
    return p;
}

int FakePool::pushAudioPacket(IKsMediaPacket *packet)
{
    // Pushed packets do not go back to free, so a test can take at most freePackets packets in
    // all.
    pushed.push_back(packet);
    return 0;
}
