/*
 * Keeps one silent audio frame and one black video frame as FFmpeg AVFrames wrapped in the
 * editor's frame objects. The constructor builds defaults of 48 kHz stereo and 1280x720; reset
 * rebuilds both for the given formats and duration; blankVideo hands out the shared video object.
 */
#include "BlankFrames.h"

#include "KsFFAudioFrame.h"
#include "KsFFVideoFrame.h"
#include "KsFrameFormats.h"

#include <QDebug>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <cstring>

namespace {

// 40 ms at 48 kHz: one picture's worth of sound at 25 fps.
constexpr int kDefaultSamples = 1920;
constexpr int kDefaultRate = 48000;
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
// Limited-range black: luma 16, with chroma 128 as neutral colour.
constexpr uint8_t kBlackY = 16;
constexpr uint8_t kBlackUV = 128;

AVFrame *makeAudio(int channels, int rate, int samples, bool zero)
{
    AVFrame *frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = rate;
    frame->nb_samples = samples;
    // A channel count of zero or less falls back to the default two-channel layout.
    av_channel_layout_default(&frame->ch_layout, channels > 0 ? channels : 2);
    // With zero samples no buffer is allocated, and the frame is returned without data.
    if (samples > 0 && av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    if (zero && samples > 0)
        av_samples_set_silence(frame->data, 0, samples, frame->ch_layout.nb_channels, AV_SAMPLE_FMT_S16);
    return frame;
}

void fillBlack(AVFrame *frame)
{
    // YUV420P chroma planes are half size, rounded up: a width of 1281 gives 641.
    const int widths[3] = { frame->width, (frame->width + 1) / 2, (frame->width + 1) / 2 };
    const int heights[3] = { frame->height, (frame->height + 1) / 2, (frame->height + 1) / 2 };
    for (int plane = 0; plane < 3; ++plane) {
        const uint8_t value = plane == 0 ? kBlackY : kBlackUV;
        for (int y = 0; y < heights[plane]; ++y)
            std::memset(frame->data[plane] + ptrdiff_t(y) * frame->linesize[plane], value, size_t(widths[plane]));
    }
}

AVFrame *makeBlackVideo(int width, int height)
{
    AVFrame *frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    // The buffer is aligned to 32 bytes.
    if (av_frame_get_buffer(frame, 32) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    fillBlack(frame);
    return frame;
}

} // namespace

BlankFrames::BlankFrames()
    : m_audio(KsFFAudioFrame::create())
    , m_video(KsFFVideoFrame::create())
{
    m_audio->init(makeAudio(2, kDefaultRate, kDefaultSamples, false));
    m_video->init(makeBlackVideo(kDefaultWidth, kDefaultHeight));
}

BlankFrames::~BlankFrames() = default;

void BlankFrames::reset(const AudioFormat *audio, const VideoFormat *video, int duration)
{
    const AudioFormat a = audio ? *audio : AudioFormat();
    const VideoFormat v = video ? *video : VideoFormat();
    // The duration is in microseconds: 40000 at 48000 Hz gives 40000*48000/1000000 = 1920 samples.
    // The product is computed in 64 bits because one second (1000000*48000) would overflow an int.
    const int samples = duration > 0 && a.freq > 0 ? int(int64_t(duration) * a.freq / 1000000) : 0;
    AVFrame *audioFrame = makeAudio(a.ch, a.freq, samples, true);
    AVFrame *videoFrame = makeBlackVideo(v.wid, v.het);
    // Only logged: init below still receives the frame pointers, null or not.
    if (!audioFrame || !videoFrame)
        qWarning() << "BlankFrames::reset"
                   << "no frames for" << a.ch << a.freq << samples << v.wid << v.het;
    // Fresh objects: a frame handed out earlier stays as its holder saw it.
    m_audio = KsFFAudioFrame::create();
    m_audio->init(audioFrame);
    m_video = KsFFVideoFrame::create();
    m_video->init(videoFrame);
}

void BlankFrames::blankVideo(std::shared_ptr<IKsVideoFrame> &video)
{
    // Shares the object rather than a copy; reset replaces m_video, so earlier holders keep the
    // old frame.
    video = m_video;
}
