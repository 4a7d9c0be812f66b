/*
 * Wraps an H.264 encoder context that turns project frames into video packets. init() must run
 * first and allocates the scratch frame, packet, scaler and blank-frame source. The codec itself
 * opens lazily on the first encode. Each encode converts the picture if needed, sends it with a
 * frame-counter pts, and drains every packet that is ready into KsMediaPacket copies. Passing a
 * null frame flushes the codec.
 */
#include "KsVideoEncoder.h"

#include "BlankFrames.h"
#include "IKsVideoFrame.h"
#include "KsFrameHelpers.h"
#include "KsMediaPacket.h"
#include "KsVideoScaler.h"

#include <QDebug>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <sched.h>
#include <thread>

namespace {

// Slice threads beyond this give the encoder nothing more at export sizes.
constexpr int kMaxThreads = 16;

// The processors this process may run on (a pinned or limited process has fewer).
int logicalProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    // Fallback when the affinity query fails; this may report 0, which the clamp in init raises to
    // 1.
    return int(std::thread::hardware_concurrency());
}

QString averror(int code)
{
    char text[1024] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

KsVideoEncoder::KsVideoEncoder() = default;

KsVideoEncoder::~KsVideoEncoder()
{
    qDebug() << "KsVideoEncoder::~KsVideoEncoder"
             << "  enter";
    avcodec_free_context(&m_ctx);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    qDebug() << "KsVideoEncoder::~KsVideoEncoder"
             << "  leave";
}

// Returns 1 without reallocating when already initialised, and -1 when no H.264 encoder or frame
// or packet is available.
int KsVideoEncoder::init()
{
    if (m_initialised)
        return 1;
    if (ensureH264Encoder() < 0)
        return -1;
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_frame || !m_packet)
        return -1;
    // For example, 32 usable processors give 16 slice threads, and a count of 0 gives 1.
    m_threads = std::clamp(logicalProcessors(), 1, kMaxThreads);
    m_scaler = std::make_unique<KsVideoScaler>();
    m_blank = std::make_unique<BlankFrames>();
    m_initialised = true;
    return 0;
}

// For each argument, negative keeps the current value, zero picks the default (GOP 12, 1500 kbps)
// and positive sets it. The values are only staged; openCodec copies them in when m_reopen is set.
void KsVideoEncoder::setCodecParams(int bitRateKbps, int gop)
{
    m_requestedGop = 12;
    m_requestedBitRate = 1500;
    if (bitRateKbps < 0)
        m_requestedBitRate = m_bitRate;
    else if (bitRateKbps > 0)
        m_requestedBitRate = bitRateKbps;
    if (gop < 0)
        m_requestedGop = m_gop;
    else if (gop > 0)
        m_requestedGop = gop;
    if (m_requestedGop != m_gop || m_requestedBitRate != m_bitRate) {
        qDebug() << QStringLiteral("Screen_codec_Par:  gop %1  br: %2").arg(m_requestedGop).arg(m_requestedBitRate);
        m_reopen = true;
    }
}

// A non-positive size or rate is ignored, keeping the previous value.
void KsVideoEncoder::setOutput(int width, int height, KsFrameRate rate)
{
    if (width > 0 && height > 0) {
        m_width = width;
        m_height = height;
    }
    if (rate.num > 0 && rate.den > 0)
        m_rate = rate;
}

int KsVideoEncoder::openCodec()
{
    const AVCodec *codec = h264Encoder();
    if (!codec)
        return -1;
    m_ctx = avcodec_alloc_context3(codec);
    if (!m_ctx)
        return -1;
    if (m_reopen) {
        m_gop = m_requestedGop;
        m_bitRate = m_requestedBitRate;
        m_reopen = false;
    }
    m_ctx->codec_type = AVMEDIA_TYPE_VIDEO;
    m_ctx->width = m_width;
    m_ctx->height = m_height;
    m_ctx->bit_rate = int64_t(m_bitRate) * 1000;
    // One tick per frame: exact for 30000/1001 as for 25/1.
    m_ctx->time_base = AVRational { m_rate.den, m_rate.num };
    m_ctx->framerate = AVRational { m_rate.num, m_rate.den };
    m_ctx->gop_size = m_gop;
    m_ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    m_ctx->thread_count = m_threads;
    m_ctx->thread_type = FF_THREAD_SLICE;
    // On failure the context is freed and left null, so the next encode tries to open again.
    const int rc = avcodec_open2(m_ctx, codec, nullptr);
    if (rc < 0) {
        qWarning() << "KsVideoEncoder::openCodec" << averror(rc);
        avcodec_free_context(&m_ctx);
        return -1;
    }
    qDebug() << "enc-cxt  Kbps -- " << m_ctx->bit_rate / 1000 << " Flag: " << QString::number(uint32_t(m_ctx->flags), 16)
             << "pix:" << m_ctx->pix_fmt << "(w,h)" << m_width << m_height;
    qDebug() << QStringLiteral("enc-cxt  tb: (%1 %2)  vbv-size: %3   fr (%4 %5)")
                    .arg(m_ctx->time_base.num)
                    .arg(m_ctx->time_base.den)
                    .arg(m_ctx->rc_buffer_size)
                    .arg(m_ctx->framerate.num)
                    .arg(m_ctx->framerate.den);
    return 0;
}

// Returns a replacement picture, or null with rc 0 when the frame can be encoded as is. A negative
// rc means conversion failed.
std::shared_ptr<IKsVideoFrame> KsVideoEncoder::exportPicture(IKsVideoFrame *frame, int &rc)
{
    rc = 0;
    VideoFrameFormat format {};
    frame->getFormat(&format);
    if (!frame->data[0] || format.width <= 0 || format.height <= 0) {
        // A source without a picture at this time: black, never a codec of size 0.
        std::shared_ptr<IKsVideoFrame> black;
        m_blank->blankVideo(black);
        VideoFrameFormat blackFormat {};
        if (black)
            black->getFormat(&blackFormat);
        // The blank source is rebuilt only when it has no frame or its frame size differs from the
        // output size.
        if (!black || blackFormat.width != m_width || blackFormat.height != m_height) {
            const AudioFormat audio { 2, 48000, 16, 1 };
            const VideoFormat video { 0, m_width, m_height, m_rate.den, m_rate.num };
            m_blank->reset(&audio, &video, 40000);
            m_blank->blankVideo(black);
        }
        return black;
    }
    // Chroma 0 at the output size needs no conversion; any other chroma or size goes through the
    // scaler.
    if (format.chroma == 0 && format.width == m_width && format.height == m_height)
        return nullptr; // encoded as it is
    const VideoScalerOutput output { 0, m_width, m_height };
    m_scaler->setOutput(&output);
    std::shared_ptr<IKsVideoFrame> scaled;
    rc = m_scaler->scale(frame, scaled);
    if (rc < 0 || !scaled) {
        // A scaler that reports success but gives no frame is turned into -21.
        rc = rc < 0 ? rc : -21;
        return nullptr;
    }
    rc = 0;
    return scaled;
}

int KsVideoEncoder::encode(IKsVideoFrame *frame, KsEncodedPackets &packets)
{
    // A null frame flushes: the codec is told the input has ended and the remaining packets are
    // drained. Returns -10 if the codec never opened.
    if (!frame) {
        if (!m_ctx)
            return -10;
        avcodec_send_frame(m_ctx, nullptr);
        return receivePackets(packets);
    }
    if (!m_initialised)
        return -1;
    if (!m_ctx && openCodec() < 0) {
        qWarning() << "[Do-ScrnCoder] error:  parameters may error";
        return -1;
    }
    int rc = 0;
    const std::shared_ptr<IKsVideoFrame> converted = exportPicture(frame, rc);
    if (rc < 0)
        return rc;
    IKsVideoFrame *picture = converted ? converted.get() : frame;
    // Unreferencing first drops anything the previous call left in the record before new planes
    // are borrowed.
    av_frame_unref(m_frame);
    for (int i = 0; i < 3; ++i) {
        m_frame->data[i] = picture->data[i];
        m_frame->linesize[i] = picture->linesize[i];
    }
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = m_width;
    m_frame->height = m_height;
    // Each sent frame gets the next counter value, matching the one-tick-per-frame time base.
    m_frame->pts = m_frameCounter++;
    rc = avcodec_send_frame(m_ctx, m_frame);
    // The record only borrowed the planes.
    for (int i = 0; i < 3; ++i)
        m_frame->data[i] = nullptr;
    if (rc != 0) {
        qWarning() << "[Do-ScrnCoder] error:  ret " << rc;
        return -100;
    }
    return receivePackets(packets);
}

// Drains until the codec asks for more input or reports the end. Each packet is copied into a
// KsMediaPacket before the libav packet is released. Returns the number of packets added, or -100
// on any other codec error.
int KsVideoEncoder::receivePackets(KsEncodedPackets &packets)
{
    int count = 0;
    for (;;) {
        const int rc = avcodec_receive_packet(m_ctx, m_packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0)
            return -100;
        auto packet = std::make_shared<KsMediaPacket>();
        packet->setType(IKsMediaPacket::Video);
        packet->allocate(m_packet->size);
        packet->writeData(m_packet->data, m_packet->size);
        KsVideoPacketInfo info;
        info.keyFrame = (m_packet->flags & AV_PKT_FLAG_KEY) != 0;
        info.width = m_ctx->width;
        info.height = m_ctx->height;
        info.frameRateNum = m_rate.num;
        info.frameRateDen = m_rate.den;
        // dts and pts are frame ticks here; the rate converts them into the packet's own time
        // units.
        info.dts = m_rate.ptsOfFrame(m_packet->dts);
        info.pts = m_rate.ptsOfFrame(m_packet->pts);
        info.timeBaseDen = m_rate.num;
        packet->setVideoInfo(info);
        packets.push_back(std::move(packet));
        av_packet_unref(m_packet);
        ++count;
    }
    if (count > 1)
        qDebug() << "[Do-ScrnCoder] encode video frame more packets:  " << count;
    return count;
}
