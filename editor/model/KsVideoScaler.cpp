/*
 * Converts frames to a requested chroma and size with libswscale. setOutput may run on another
 * thread: it stores the request under a spin lock and counts the change, and scale adopts it on
 * its next call through takeRequest. The conversion context is cached and rebuilt only when the
 * source or destination chroma or size differ. Each scale allocates a fresh frame for its result.
 */
#include "KsVideoScaler.h"

#include "KsFFVideoFrame.h"

#include <QDebug>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {
// Buffers aligned for the widest SIMD paths of libswscale.
constexpr int kFrameAlign = 32;
} // namespace

std::unique_ptr<IKsVideoScaler> IKsVideoScaler::create()
{
    return std::make_unique<KsVideoScaler>();
}

bool KsVideoScaler::Params::operator==(const Params &o) const
{
    return srcChroma == o.srcChroma && srcWidth == o.srcWidth && srcHeight == o.srcHeight
        && dstChroma == o.dstChroma && dstWidth == o.dstWidth && dstHeight == o.dstHeight;
}

KsVideoScaler::KsVideoScaler() = default;

KsVideoScaler::~KsVideoScaler()
{
    sws_freeContext(m_context);
}

int KsVideoScaler::setOutput(const VideoScalerOutput *output)
{
    if (!output)
        return 0;
    // Spins until the flag is free; the lock guards only the copy of the request.
    while (m_requestLock.test_and_set(std::memory_order_acquire)) { }
    m_requested = *output;
    m_requestLock.clear(std::memory_order_release);
    // Counted after the lock is released, so a scale that sees the change also sees the whole
    // request.
    m_changes.fetch_add(1, std::memory_order_release);
    return 0;
}

void KsVideoScaler::takeRequest()
{
    // With no setOutput since the last take, the active output stays and the lock is not touched.
    if (m_changes.load(std::memory_order_acquire) == 0)
        return;
    while (m_requestLock.test_and_set(std::memory_order_acquire)) { }
    m_active = m_requested;
    m_requestLock.clear(std::memory_order_release);
    m_changes.store(0, std::memory_order_release);
}

int KsVideoScaler::scale(IKsVideoFrame *source, std::shared_ptr<IKsVideoFrame> &out)
{
    // -21 for missing input or a failed allocation, -10 when libswscale has no conversion for the
    // pair.
    if (!source)
        return -21;
    VideoFrameFormat format;
    source->getFormat(&format);
    takeRequest();

    Params params;
    params.srcChroma = format.chroma;
    params.srcWidth = format.width;
    params.srcHeight = format.height;
    params.dstChroma = m_active.chroma;
    // A width or height below 1 keeps the source size: an output of 0 x 0 on a 1920 x 1080 source
    // gives 1920 x 1080 in the requested chroma.
    const bool keepSize = m_active.width < 1 || m_active.height < 1;
    params.dstWidth = keepSize ? format.width : m_active.width;
    params.dstHeight = keepSize ? format.height : m_active.height;

    if (!m_context || !(params == m_contextParams)) {
        sws_freeContext(m_context);
        m_context = sws_getContext(params.srcWidth, params.srcHeight, AVPixelFormat(chromaToPixelFormat(params.srcChroma)),
            params.dstWidth, params.dstHeight, AVPixelFormat(chromaToPixelFormat(params.dstChroma)), SWS_BILINEAR,
            nullptr, nullptr, nullptr);
        // Stored even on failure; the context is then null, so the next call tries again.
        m_contextParams = params;
        if (!m_context) {
            qWarning() << "KsVideoScaler::scale"
                       << "no conversion" << params.srcWidth << params.srcHeight << params.srcChroma << "to"
                       << params.dstWidth << params.dstHeight << params.dstChroma;
            return -10;
        }
    }
    if (!m_context)
        return -21;

    AVFrame *frame = av_frame_alloc();
    if (!frame)
        return -21;
    frame->format = chromaToPixelFormat(params.dstChroma);
    frame->width = params.dstWidth;
    frame->height = params.dstHeight;
    // Rows get 32-byte alignment, so a line size may exceed width times bytes per pixel.
    if (av_frame_get_buffer(frame, kFrameAlign) < 0) {
        av_frame_free(&frame);
        return -21;
    }
    auto scaled = KsFFVideoFrame::create();
    scaled->init(frame);
    out = scaled;
    // Returns the converted output height, positive on success; out already holds the new frame.
    return sws_scale(m_context, source->data, source->linesize, 0, params.srcHeight, frame->data, frame->linesize);
}
