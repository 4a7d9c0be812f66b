#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MediaDecoder;

// A file's sound by sample position at the output rate: request after request joins without
// gap or overlap. Decodes forward; a backward request or a long jump seeks. One caller at a
// time.
class LdAudioReader
{
public:
    LdAudioReader();
    ~LdAudioReader();
    LdAudioReader(const LdAudioReader &) = delete;
    LdAudioReader &operator=(const LdAudioReader &) = delete;

    // Packed output: channels, rate, AVSampleFormat.
    void setOutput(int channels, int sampleRate, int sampleFormat);
    int channels() const { return m_channels; }
    int sampleRate() const { return m_rate; }
    int sampleFormat() const { return m_format; }
    int bytesPerFrame() const { return m_bytesPerFrame; }

    bool open(const QString &path, const std::function<bool()> &interrupt);
    int64_t durationUs() const;
    int sourceChannels() const;
    int sourceRate() const;
    int sourceBits() const;

    // Samples [first, first + count) of the output into dst (count x bytesPerFrame bytes),
    // silence where the file has none. False on a read error before any sample.
    bool read(int64_t first, int64_t count, uint8_t *dst);

private:
    bool reopen();
    bool needsRestart(int64_t first) const;
    void restartAt(int64_t sample);
    void decodeUntil(int64_t endSample);
    void append(const uint8_t *data, int64_t firstSample, int64_t samples);

    std::unique_ptr<MediaDecoder> m_decoder;
    QString m_path;
    std::function<bool()> m_interrupt;
    bool m_fresh = false; // nothing read since the open
    int m_channels = 2;
    int m_rate = 48000;
    int m_format = 1;
    int m_bytesPerFrame = 4;
    // Decoded output samples [m_bufferStart, m_bufferStart + size / bytesPerFrame).
    std::vector<uint8_t> m_buffer;
    int64_t m_bufferStart = 0;
    int64_t m_restartSample = 0;
    bool m_positioned = false;
    bool m_ended = false;
    bool m_failed = false;
};
