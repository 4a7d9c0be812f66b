/*
 * Serves made-up pictures and a sine tone to code that pulls frames through the frame source
 * interface, recording each requested time under one mutex so a test can read the lists back later
 * through videoTimes and audioTimes. The set calls in the header shape the next answers: a fail
 * time, a luma base, halved audio and an override picture size. The formats set here decide the
 * picture size when there is no override, and the audio rate and channel count.
 */
#include "FakeFrameSource.h"

#include "KsFFAudioFrame.h"
#include "KsFFVideoFrame.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <cmath>
#include <cstring>

// Fills a whole picture with one value. For I420 the two half-size chroma planes get 128; for
// RGB32 all four bytes of each pixel, alpha too, get luma. Returns null when the buffer can't be
// allocated, which getVideoFrame turns into -200.
std::shared_ptr<IKsVideoFrame> FakeFrameSource::picture(int width, int height, int luma, int chroma)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = chromaToPixelFormat(chroma);
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 32) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    if (chroma == KsChromaRGB32) {
        for (int y = 0; y < height; ++y)
            std::memset(frame->data[0] + y * frame->linesize[0], luma, size_t(width) * 4);
    } else {
        for (int y = 0; y < height; ++y)
            std::memset(frame->data[0] + y * frame->linesize[0], luma, size_t(width));
        for (int p = 1; p <= 2; ++p)
            for (int y = 0; y < height / 2; ++y)
                std::memset(frame->data[p] + y * frame->linesize[p], 128, size_t(width / 2));
    }
    std::shared_ptr<KsFFVideoFrame> out = KsFFVideoFrame::create();
    out->init(frame);
    return out;
}

int FakeFrameSource::getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_videoTimes.push_back(time);
    // The time is recorded before this check, so failed requests still count and still move the
    // luma index of later pictures; out is left as it was.
    if (time >= m_failAt)
        return -7;
    const int index = int(m_videoTimes.size() - 1);
    if (m_pictureWidth == 0) {
        out = KsFFVideoFrame::create(); // no planes
        return 0;
    }
    const int width = m_pictureWidth > 0 ? m_pictureWidth : m_video.wid;
    const int height = m_pictureHeight > 0 ? m_pictureHeight : m_video.het;
    // With the default base 16 the fourth request (index 3) gets 16 + 24 = 40, and index 28 wraps:
    // 224 % 220 = 4, giving 20. Values stay below 236.
    out = picture(width, height, m_lumaBase + (index * 8) % (236 - m_lumaBase));
    return out ? 0 : -200;
}

int FakeFrameSource::getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_audioTimes.push_back(start);
    // At 44100 Hz a 20000 us request gives 882 samples, or 441 when short audio is on.
    int samples = int(int64_t(m_audio.freq) * duration / 1000000);
    if (m_shortAudio)
        samples /= 2;
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = m_audio.freq;
    frame->nb_samples = samples;
    av_channel_layout_default(&frame->ch_layout, m_audio.ch);
    av_frame_get_buffer(frame, 0);
    auto *pcm = reinterpret_cast<int16_t *>(frame->data[0]);
    // The phase comes from the absolute sample position, so back-to-back requests join into one
    // continuous 440 Hz tone. Every channel gets the same interleaved value.
    const int64_t first = start * m_audio.freq / 1000000;
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < m_audio.ch; ++c)
            pcm[i * m_audio.ch + c] = int16_t(8000 * std::sin(2 * M_PI * 440.0 * double(first + i) / m_audio.freq));
    std::shared_ptr<KsFFAudioFrame> chunk = KsFFAudioFrame::create();
    chunk->init(frame);
    out = chunk;
    return 0;
}

int FakeFrameSource::setVideoFormat(const VideoFormat *format)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (format)
        m_video = *format;
    return 0;
}

int FakeFrameSource::setAudioFormat(const AudioFormat *format)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (format)
        m_audio = *format;
    return 0;
}

std::vector<int64_t> FakeFrameSource::videoTimes()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_videoTimes;
}

std::vector<int64_t> FakeFrameSource::audioTimes()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_audioTimes;
}
