#include "LdVideoReader.h"

#include <MediaDecoder.h>

#include <QDebug>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>

namespace {
// Forward decoding is cheaper than a seek while the target is within a group of pictures;
// until two key frames were seen, assume the common one-second group.
constexpr int64_t kDefaultGopUs = 1000000;
// Random access is the editor's common case (thumbnails, seeks, cuts): two threads keep a
// seek's latency low and still decode 1080p sequentially faster than real time.
constexpr int kDecoderThreads = 2;

void freeFrame(AVFrame *frame)
{
    av_frame_free(&frame);
}
} // namespace

struct LdVideoReader::Decoded
{
    DecodedFrame frame;
};

LdVideoReader::LdVideoReader()
    : m_decoder(std::make_unique<MediaDecoder>())
{ }

LdVideoReader::~LdVideoReader() = default;

void LdVideoReader::setOutput(int pixelFormat, int width, int height)
{
    m_outPixelFormat = pixelFormat;
    m_outWidth = width;
    m_outHeight = height;
    m_decoder->setNativeVideoOutput(pixelFormat, width, height);
    // The kept picture is in the old output: convert afresh on the next request.
    m_current.reset();
    m_next.reset();
}

bool LdVideoReader::open(const QString &path, const std::function<bool()> &interrupt)
{
    MediaDecoder::OpenOptions options;
    options.regularFileOnly = true;
    // Enough to find the streams of any recording; a hostile file cannot stall the open.
    // FFmpeg's own defaults, made explicit: a hostile file cannot make the open read more.
    options.probeSizeBytes = 5 * 1000 * 1000;
    options.analyzeDurationUs = 5 * 1000000;
    options.interrupt = interrupt;
    options.decoderThreads = kDecoderThreads;
    m_decoder->setNativeVideoOutput(m_outPixelFormat, m_outWidth, m_outHeight);
    return m_decoder->open(path, MediaDecoder::VideoStream, options) == MediaDecoder::Ok;
}

int64_t LdVideoReader::durationUs() const
{
    return m_decoder->info().videoDurationUs;
}

int LdVideoReader::width() const
{
    return m_decoder->info().width;
}

int LdVideoReader::height() const
{
    return m_decoder->info().height;
}

double LdVideoReader::frameRate() const
{
    return m_decoder->info().frameRate;
}

bool LdVideoReader::needsSeek(int64_t timeUs) const
{
    if (!m_current)
        return true;
    const int64_t currentUs = m_current->frame.ptsUs;
    if (timeUs < currentUs)
        return true;
    return timeUs - currentUs > std::max(m_gopUs, kDefaultGopUs / 2);
}

LdVideoReader::Picture LdVideoReader::pictureAt(int64_t timeUs)
{
    if (timeUs < 0 || !m_decoder->isOpen() || !m_decoder->info().hasVideo)
        return Picture();
    if (m_current && timeUs >= m_current->frame.ptsUs && (m_ended || (m_next && m_next->frame.ptsUs > timeUs)))
        return deliver();
    // Past the end the last picture stays: a request after it needs no seek.
    const bool pastEnd = m_ended && m_current && timeUs >= m_current->frame.ptsUs;
    if (!pastEnd && needsSeek(timeUs)) {
        m_current.reset();
        m_next.reset();
        m_ended = false;
        // Key frames measure the group of pictures only within one run of decoding.
        m_lastKeyUs = -1;
        if (m_decoder->seekKeyFrame(timeUs) != MediaDecoder::Ok && m_decoder->seekKeyFrame(0) != MediaDecoder::Ok)
            return Picture();
    }
    decodeUpTo(timeUs);
    return deliver();
}

void LdVideoReader::decodeUpTo(int64_t timeUs)
{
    for (;;) {
        if (!m_next && !m_ended) {
            auto next = std::make_unique<Decoded>();
            const int ret = m_decoder->readFrame(next->frame);
            if (ret == MediaDecoder::EndOfMedia) {
                m_ended = true;
            } else if (ret != MediaDecoder::Ok) {
                // Nothing more can be read here: what was decoded is the answer.
                qWarning() << "LdVideoReader::pictureAt"
                           << "read failed at" << timeUs << ret;
                m_ended = true;
            } else {
                m_next = std::move(next);
                const DecodedFrame &f = m_next->frame;
                if (f.keyFrame) {
                    if (m_lastKeyUs >= 0 && f.ptsUs > m_lastKeyUs)
                        m_gopUs = f.ptsUs - m_lastKeyUs;
                    m_lastKeyUs = f.ptsUs;
                }
            }
        }
        if (!m_next)
            return;
        // Before the first picture the first one shows.
        if (m_next->frame.ptsUs <= timeUs || !m_current) {
            m_current = std::move(m_next);
            if (m_current->frame.ptsUs > timeUs)
                return;
            continue;
        }
        return;
    }
}

LdVideoReader::Picture LdVideoReader::deliver()
{
    Picture picture;
    if (!m_current)
        return picture;
    DecodedFrame &kept = m_current->frame;
    if (m_decoder->toVideoOutput(kept) != MediaDecoder::Ok || !kept.native)
        return picture;
    // The caller may draw on its picture: it gets buffers of its own, never the kept frame's
    // nor the decoder's reference pictures.
    AVFrame *copy = av_frame_alloc();
    if (!copy)
        return picture;
    copy->format = kept.native->format;
    copy->width = kept.native->width;
    copy->height = kept.native->height;
    if (av_frame_get_buffer(copy, 0) < 0 || av_frame_copy(copy, kept.native.get()) < 0) {
        av_frame_free(&copy);
        return picture;
    }
    av_frame_copy_props(copy, kept.native.get());
    picture.frame = std::shared_ptr<AVFrame>(copy, freeFrame);
    picture.ptsUs = kept.ptsUs;
    return picture;
}
