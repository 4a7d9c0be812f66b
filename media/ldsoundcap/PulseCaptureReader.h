#pragma once

#include "ICaptureEndpointReader.h"
#include "PulseRecordStream.h"

#include <mutex>
#include <string>

class PulseContext;

// Reads one source of the sound server as a capture endpoint.
class PulseCaptureReader : public ICaptureEndpointReader
{
public:
    // The endpoint buffer: one second, as the capture thread's timing assumes.
    static constexpr int kBufferMs = 1000;
    // Fragments of about 10 ms keep the latency low without waking up too often.
    static constexpr int kFragmentMs = 10;

    explicit PulseCaptureReader(PulseContext &context);
    ~PulseCaptureReader() override;

    // 0, or a negative libpulse error.
    int open(const std::string &sourceName, int sampleRate, int channels);

    int sampleRate() const override { return m_rate; }
    int bufferFrames() const override { return m_rate * kBufferMs / 1000; }
    int blockFrames() const override;
    void setReadyHandler(std::function<void()> ready) override;
    long start() override;
    void stop() override;
    int readAvailable(const Deliver &deliver, int maxFrames) override;
    int pendingFrames() override;

private:
    void onReady();

    PulseRecordStream m_stream;
    std::mutex m_readyLock;
    std::function<void()> m_ready;
    int m_rate = 0;
    int m_blockAlign = 0;
};
