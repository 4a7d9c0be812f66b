#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

// One decoded and converted frame. Times are microseconds from the start of the media.
struct DecodedFrame
{
    enum Kind { Video, Audio };

    Kind kind = Video;
    int64_t ptsUs = 0;
    int64_t durationUs = 0;
    // Video: 32-bit RGB (QImage::Format_RGB32).
    QImage image;
    // Audio: signed 16-bit interleaved samples.
    std::vector<int16_t> samples;
    int channels = 0;
    int sampleRate = 0;
    // Native output (MediaDecoder::setNativeVideoOutput, setNativeAudioOutput): the decoded
    // frame itself, reference-counted, in place of image or samples. Video is as decoded until
    // MediaDecoder::toVideoOutput; audio is packed in the requested format.
    std::shared_ptr<AVFrame> native;
    bool keyFrame = false;

    int64_t endUs() const { return ptsUs + durationUs; }
    int sampleFrames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
};
