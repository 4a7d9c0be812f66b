/*
 * Entry points of the media-source library: a factory for silent, self-owning sound frames, the
 * cache-folder setting stored under a mutex, and creation and destruction of the provider.
 */
#include "LdAVSource.h"

#include "LdAVSourceProvider.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <cstring>
#include <mutex>
#include <string>

namespace LdMEdia {
namespace LdAVSource {

namespace {
std::mutex g_envMutex;
// Kept for the library's life; this library decodes on demand and writes nothing there.
std::string g_cacheFolder;
} // namespace

std::shared_ptr<AudioFrame> AudioFrame::allocate(int samples, int channels, int sampleRate, int sampleFormat)
{
    // Negative samples, no channels, or an unknown format (bytes per sample <= 0) give null.
    if (samples < 0 || channels <= 0)
        return nullptr;
    const int bytesPerSample = av_get_bytes_per_sample(AVSampleFormat(sampleFormat));
    if (bytesPerSample <= 0)
        return nullptr;
    const size_t bytes = size_t(samples) * size_t(channels) * size_t(bytesPerSample);
    // A zero-sample frame still gets a one-byte buffer, so data is never null; the () zero-fills
    // it.
    std::shared_ptr<uint8_t> buffer(new uint8_t[bytes > 0 ? bytes : 1](), std::default_delete<uint8_t[]>());
    auto frame = std::make_shared<AudioFrame>();
    frame->data = buffer.get();
    frame->samples = samples;
    frame->channels = channels;
    frame->sampleRate = sampleRate;
    frame->bytesPerSample = bytesPerSample;
    frame->sampleFormat = sampleFormat;
    AVChannelLayout layout {};
    av_channel_layout_default(&layout, channels);
    // Only a native-order layout has a bit mask; any other order reports 0.
    frame->channelLayout = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    av_channel_layout_uninit(&layout);
    // Unsigned 8-bit silence is 0x80, not 0.
    if (av_get_packed_sample_fmt(AVSampleFormat(sampleFormat)) == AV_SAMPLE_FMT_U8 && bytes > 0)
        std::memset(buffer.get(), 0x80, bytes);
    // owner keeps the array alive with its array deleter for as long as the frame lives; data
    // points into it.
    frame->owner = std::move(buffer);
    return frame;
}

void InitEnv(const LdSettingInfo &settings)
{
    std::lock_guard<std::mutex> lock(g_envMutex);
    // strnlen bounds the copy to the array even when it holds no NUL.
    g_cacheFolder.assign(settings.path, strnlen(settings.path, sizeof(settings.path)));
}

void UninitEnv()
{
    std::lock_guard<std::mutex> lock(g_envMutex);
    g_cacheFolder.clear();
}

IAVSourceProvider *CreateInstance()
{
    return new LdAVSourceProvider();
}

void DestoryInstance(IAVSourceProvider **instance)
{
    // A null handle is ignored.
    if (!instance)
        return;
    // The caller's pointer is nulled so it cannot be deleted twice through it.
    delete *instance;
    *instance = nullptr;
}

} // namespace LdAVSource
} // namespace LdMEdia
