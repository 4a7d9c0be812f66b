#pragma once

#include <cstdint>

#define LDMAMIX_EXPORT __attribute__((visibility("default")))

namespace LdAudio {
namespace PrepostAPI {

// One input's or the output's format. Inputs use channels, rate, format, bits and weight;
// the output uses codec id, bit rate, channels, rate and format.
struct AudioFormatRecord
{
    int32_t codecId;
    int32_t bitRate;
    int32_t channels;
    int32_t sampleRate;
    int32_t sampleFormat; // FFmpeg's sample format number
    int32_t bitsPerSample;
    int32_t reserved;
    int32_t weight;
};

class LDMAMIX_EXPORT IPrepostNotify
{
public:
    virtual ~IPrepostNotify();
    virtual void onStart() = 0;
    // One encoded packet with its own presentation time (samples at the output rate).
    virtual void onEncodedData(const unsigned char *data, int bytes, int64_t pts) = 0;
    virtual void onStop() = 0;
};

// Mixes PCM inputs and encodes the mix. pushAudio may come from several threads at once.
class LDMAMIX_EXPORT ILdMixSrv
{
public:
    ILdMixSrv();
    ILdMixSrv(const ILdMixSrv &) = delete;
    ILdMixSrv &operator=(const ILdMixSrv &) = delete;
    virtual ~ILdMixSrv();

    virtual int init(int count, const AudioFormatRecord *inputs, const AudioFormatRecord *output) = 0;
    virtual void setNotify(IPrepostNotify *notify) = 0;
    virtual int start() = 0;
    virtual int pushAudio(int input, const void *data, int samples, int64_t pts) = 0;
    // Accepted and ignored.
    virtual int queueAudio(int input, const void *data, int samples, int64_t pts) = 0;
    virtual void stop() = 0;
    virtual int uninit() = 0;
    // End of the recording, after the last push: mixes what the inputs still hold, sends the
    // waiting samples padded to one encoder frame, flushes the encoder and delivers every
    // packet. Further pushes fail until the next init. 0, or -1 when not started.
    virtual int drain() = 0;
};

LDMAMIX_EXPORT long CreateInstance(ILdMixSrv **out);
LDMAMIX_EXPORT void DestoryInstance(ILdMixSrv **p);
LDMAMIX_EXPORT int OpenLog(const char *path, int level);

} // namespace PrepostAPI
} // namespace LdAudio
