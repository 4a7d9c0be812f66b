/*
 * Stands in for a decoder. Each frame and format request is first appended to a public record:
 * video times, audio start and duration pairs, or the format's width or rate (-1 for a null
 * format). Because of that order, even a failing request is recorded. A negative result makes both
 * frame requests return it; otherwise video gets a generated picture and sound a newly created
 * audio frame. duration is what getDuration reports.
 */
#pragma once

#include <IKsFrameSource.h>
#include <IKsVideoFrame.h>
#include <KsFFAudioFrame.h>
#include <KsFFVideoFrame.h>
#include <KsFrameFormats.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <cstring>
#include <utility>
#include <vector>

// A frame source that answers every request with a 32-bit RGB picture whose row y has the
// colour (y, 255 - y, time / 1000 % 256), or with a chosen error, and records what it was asked.
class FakeFrameSource : public IKsFrameSource
{
public:
    int getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out) override
    {
        videoTimes.push_back(time);
        if (result < 0)
            return result;
        out = picture(width, height, time);
        return 0;
    }
    int getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out) override
    {
        audioRequests.emplace_back(start, duration);
        if (result < 0)
            return result;
        out = KsFFAudioFrame::create();
        return 0;
    }
    int setVideoFormat(const VideoFormat *format) override
    {
        videoFormats.push_back(format ? format->wid : -1);
        return 0;
    }
    int setAudioFormat(const AudioFormat *format) override
    {
        audioFormats.push_back(format ? format->freq : -1);
        return 0;
    }
    int64_t getDuration() override { return duration; }

    // KsChromaRGB32 maps to BGRA, so each pixel's bytes go blue, green, red, alpha. The 64-byte
    // alignment may pad rows beyond width × 4, so readers must step by linesize.
    static std::shared_ptr<KsFFVideoFrame> picture(int width, int height, int64_t time)
    {
        AVFrame *frame = av_frame_alloc();
        frame->format = chromaToPixelFormat(KsChromaRGB32);
        frame->width = width;
        frame->height = height;
        av_frame_get_buffer(frame, 64);
        for (int y = 0; y < height; ++y) {
            uint8_t *row = frame->data[0] + ptrdiff_t(y) * frame->linesize[0];
            for (int x = 0; x < width; ++x) {
                row[4 * x + 0] = uint8_t(time / 1000 % 256);
                row[4 * x + 1] = uint8_t(255 - y);
                row[4 * x + 2] = uint8_t(y);
                row[4 * x + 3] = 255;
            }
        }
        auto wrapped = KsFFVideoFrame::create();
        wrapped->init(frame);
        return wrapped;
    }

    int width = 150;
    int height = 90;
    int result = 0;
    int64_t duration = 0;
    std::vector<int64_t> videoTimes;
    std::vector<std::pair<int64_t, int64_t>> audioRequests;
    std::vector<int> videoFormats;
    std::vector<int> audioFormats;
};
