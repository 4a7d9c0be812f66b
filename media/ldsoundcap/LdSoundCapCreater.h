/*
 * Implements the exported capture interface by forwarding each call unchanged to one
 * SoundCapCoreAudioApi member, which holds all the state. No checks are added here, so results and
 * threading rules are the engine's.
 */
#pragma once

#include "LdSoundCapAPI.h"
#include "SoundCapCoreAudioApi.h"

// The capture object handed out by CreateInstance.
class LdSoundCapCreater : public LdAudio::SoundCapAPI::ILdSoundCapSrv
{
public:
    LdSoundCapCreater() = default;
    ~LdSoundCapCreater() override = default;

    long openDefaultDevice(int capture) override { return m_engine.openDefaultDevice(capture); }
    long openDevice(const char *id) override { return m_engine.openDevice(id); }
    void setNotify(LdAudio::SoundCapAPI::ISoundCapNotify *notify) override { m_engine.setNotify(notify); }
    long getFormat(LdAudio::SoundCapAPI::SoundCapFormat *out) override { return m_engine.getFormat(out); }
    void getDeviceId(std::string &out) override { m_engine.getDeviceId(out); }
    long start() override { return m_engine.start(); }
    long stop() override { return m_engine.stop(); }
    long close() override { return m_engine.close(); }
    long setPause(bool pause) override { return m_engine.setPause(pause); }
    // Replaces the base default, which always answers NotOpened, with the engine's handling.
    long setFollowDefault(bool follow) override { return m_engine.setFollowDefault(follow); }

private:
    SoundCapCoreAudioApi m_engine;
};
