/*
 * The ILdMixSrv implementation. It owns one filter graph mixing the inputs, one encoder for the
 * mix and a reusable buffer that holds each encoded packet while the host's notify object reads
 * it. pushAudio and drain run under m_mixerLock.
 */
#pragma once

#include "LdMixAPI.h"
#include "LdMixEncoder.h"
#include "LdMixFilterGraph.h"

#include <mutex>
#include <vector>

// The mixer handed out by CreateInstance: filter graph, encoder and the host's callback.
class LdAudioMixManager : public LdAudio::PrepostAPI::ILdMixSrv
{
public:
    LdAudioMixManager() = default;
    ~LdAudioMixManager() override;

    int init(int count, const LdAudio::PrepostAPI::AudioFormatRecord *inputs,
        const LdAudio::PrepostAPI::AudioFormatRecord *output) override;
    void setNotify(LdAudio::PrepostAPI::IPrepostNotify *notify) override { m_notify = notify; }
    int start() override;
    int pushAudio(int input, const void *data, int samples, int64_t pts) override;
    int queueAudio(int, const void *, int, int64_t) override { return 0; }
    void stop() override;
    int uninit() override;
    int drain() override;

    // Inspection of the running graph and encoder.
    const LdMixFilterGraph &graph() const { return m_graph; }
    const LdMixEncoder &encoder() const { return m_encoder; }

private:
    int fillInputFrame(AVFrame *frame, int input, const void *data, int samples, int64_t pts) const;
    int encodeWaitingMix();
    void deliver(const AVPacket &packet);

    // Not owned; the destructor clears it before uninit so no onStop is sent.
    LdAudio::PrepostAPI::IPrepostNotify *m_notify = nullptr;
    std::vector<LdAudio::PrepostAPI::AudioFormatRecord> m_inputs;
    LdAudio::PrepostAPI::AudioFormatRecord m_output {};
    LdMixFilterGraph m_graph;
    // Sized from the output channel count at init; each delivered packet is copied here.
    std::vector<unsigned char> m_outputBuffer;
    LdMixEncoder m_encoder;
    // Set by start after the encoder opens, cleared by stop.
    bool m_started = false;
    // Set by drain, cleared by init and uninit; while set, pushAudio and drain return -1.
    bool m_drained = false;
    // Taken by pushAudio and drain only.
    std::mutex m_mixerLock;
};
