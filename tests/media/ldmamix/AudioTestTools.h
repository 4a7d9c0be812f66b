#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Decodes AAC packets one at a time (raw, as the mixer delivers them) into mono float
// samples (the channels averaged).
class AacTestDecoder
{
public:
    AacTestDecoder(int sampleRate, int channels);
    ~AacTestDecoder();
    AacTestDecoder(const AacTestDecoder &) = delete;
    AacTestDecoder &operator=(const AacTestDecoder &) = delete;

    // The samples of exactly this packet; -1 on a decoding error.
    int decode(const unsigned char *data, int bytes);
    const std::vector<float> &samples() const { return m_samples; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<float> m_samples;
};

// The frequency in [fromHz, toHz] (step stepHz) with the most energy.
double dominantFrequency(const std::vector<float> &samples, int sampleRate, double fromHz, double toHz, double stepHz);

// Interleaved float32 sine of the given frequency and amplitude.
std::vector<float> makeSine(
    int frames, int channels, int sampleRate, double hz, float amplitude, int64_t firstFrame = 0);
