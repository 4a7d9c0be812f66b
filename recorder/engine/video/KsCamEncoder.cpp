/*
 * Runs the H.264 encoder thread. It takes records from the camera or screen queue chosen by
 * start's type and places each by takenMs on the KsFrameStamp grid. Surviving pictures go to a
 * libavcodec context, and each resulting packet is copied into a pool video packet stamped on the
 * grid. Codec pictures are numbered without gaps, and KsPacketStamps maps each number back to its
 * grid slot when its packet comes out. The context opens at the first picture and is flushed and
 * reopened when the size or the pending bit rate or GOP changes. init precedes start, and stop or
 * drain joins the thread, which flushes the codec and reports stopped before it exits.
 */
#include "KsCamEncoder.h"

#include "CManualResetEvent.h"
#include "IKsMediaPacket.h"
#include "IKsModulePoolMgr.h"
#include "KsGeneralErrors.h"
#include "KsVideoPacketInfo.h"
#include "KsVideoPipe.h"

#include <QDebug>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavutil/imgutils.h>
}

#include <chrono>
#include <cstring>
#include <mutex>
#include <pthread.h>

namespace {

// The lookup runs once per process, so a missing encoder is warned about once. Every later call
// then returns null, and openContext fails.
const AVCodec *h264Encoder()
{
    static std::once_flag once;
    static const AVCodec *codec = nullptr;
    std::call_once(once, [] {
        avdevice_register_all();
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec)
            qWarning() << "KsCamEncoder::init"
                       << "h264 encoder not found.";
    });
    return codec;
}

// The record keeps its pixels until the codec has taken the frame (each send is followed by
// a receive in the same call), so the frame borrows them instead of being copied.
void borrowedBufferFree(void *, uint8_t *) { }

QString averror(int code)
{
    // Zero-filled so the text is terminated even if nothing is written.
    char text[1024] = {};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}

} // namespace

KsCamEncoder::KsCamEncoder(KsVideoPipe &pipe)
    : m_pipe(pipe)
{ }

KsCamEncoder::~KsCamEncoder()
{
    qDebug() << "KsCamEncoder::~KsCamEncoder"
             << "  enter";
    // The context and the libavcodec objects are freed whether or not a thread was left to stop.
    if (m_thread.joinable())
        stop();
    freeContext();
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    qDebug() << "KsCamEncoder::~KsCamEncoder"
             << "  leave";
}

int KsCamEncoder::init()
{
    if (m_initialised)
        return KsGeneralErrors::ALREADY;
    // Resolves the codec early; a missing codec does not fail init, only later context opening.
    h264Encoder();
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_frame || !m_packet)
        return -1;
    m_initialised = true;
    return KsGeneralErrors::OK;
}

void KsCamEncoder::Screen_codec_Par(int bitRateKbps, int gop)
{
    // Starts from the pending values so a negative argument keeps them. For example, (0, -1) with
    // pending 2000 kbps and GOP 25 gives 1500 kbps and GOP 25.
    int bitRate = m_pendingBitRate;
    int gopSize = m_pendingGop;
    if (bitRateKbps == 0)
        bitRate = kDefaultBitRateKbps;
    else if (bitRateKbps > 0)
        bitRate = bitRateKbps;
    if (gop == 0)
        gopSize = kDefaultGop;
    else if (gop > 0)
        gopSize = gop;
    m_pendingBitRate = bitRate;
    m_pendingGop = gopSize;
    // The values in use belong to the encoder thread, which compares them at its next frame.
    qDebug() << QStringLiteral("Screen_codec_Par:  gop %1  br: %2").arg(gopSize).arg(bitRate);
    // Raised after both values are stored; ensureContext consumes it and then reads them.
    m_paramsChanged = true;
}

int KsCamEncoder::start(int type)
{
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    // The joinable check also refuses a thread that ended on its own and was not yet joined.
    if (m_running || m_thread.joinable())
        return KsGeneralErrors::ALREADY;
    m_paused = false;
    m_resumed = false;
    m_draining = false;
    // The grid, picture numbers, drop counter and stamps start over for each recording.
    m_grid.restart();
    m_number = 0;
    m_pipe.picturesDropped = 0;
    m_stamps.restart();
    // Camera frames that waited while nothing was recorded are stale.
    while (void *stale = m_pipe.cameraQueue.takeFilled(0))
        m_pipe.cameraQueue.putFree(stale);
    m_type = type;
    m_running = true;
    m_thread = std::thread([this] { threadMain(); });
    return KsGeneralErrors::OK;
}

void KsCamEncoder::setPaused(bool paused)
{
    // exchange returns the old value, so only a paused-to-running change sets m_resumed. A
    // repeated setPaused(false) does not.
    if (m_paused.exchange(paused) && !paused)
        m_resumed = true;
}

uint64_t KsCamEncoder::picturesDropped() const
{
    return m_pipe.picturesDropped;
}

int KsCamEncoder::stop()
{
    return finish(false);
}

int KsCamEncoder::drain()
{
    return finish(true);
}

int KsCamEncoder::finish(bool encodeQueued)
{
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    if (!m_thread.joinable())
        return KsGeneralErrors::ALREADY;
    // Drain lets the thread encode what is queued before leaving. Stop clears the running flag, so
    // the thread leaves at its next check and queued records stay for start to discard.
    if (encodeQueued)
        m_draining = true;
    else
        m_running = false;
    m_thread.join();
    // Cleared after the join because a drained thread exits with m_running still true.
    m_running = false;
    m_draining = false;
    // The thread has already flushed. Freeing here makes the next start open a fresh context.
    freeContext();
    m_stamps.restart();
    if (const uint64_t dropped = m_pipe.picturesDropped)
        qInfo() << "KsCamEncoder::stop" << dropped << "pictures dropped: their frame slot was taken";
    qDebug() << "KsCamEncoder_stop --- free enc enchaned.  ok";
    return KsGeneralErrors::OK;
}

CPoolQueue &KsCamEncoder::sourceQueue()
{
    // Type 2 selects the camera queue; every other value selects the screen queue.
    return m_type == 2 ? m_pipe.cameraQueue : m_pipe.screenQueue;
}

unsigned int KsCamEncoder::threadMain()
{
    pthread_setname_np(pthread_self(), "KsCamEncoder");
    while (m_running) {
        CPoolQueue &queue = sourceQueue();
        if (m_draining) {
            // The sources have ended: what is queued is the recording's tail.
            while (void *item = queue.takeFilled(0))
                handleRecord(queue, static_cast<KsFrameRecord *>(item));
            break;
        }
        void *item = queue.takeFilled(kWaitMs);
        if (!item) {
            // A set stop event ends every wait at once; do not spin on it.
            if (m_pipe.stopEvent().isSet())
                std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
            continue;
        }
        handleRecord(queue, static_cast<KsFrameRecord *>(item));
    }
    // Runs on both the stop and the drain path, so frames the codec still buffers reach the pool.
    if (m_ctx)
        flushCodec();
    m_pipe.reportStopped();
    qDebug() << "Ks-encoder thread exit";
    return 0;
}

void KsCamEncoder::handleRecord(CPoolQueue &queue, KsFrameRecord *record)
{
    // A paused record is neither placed on the grid nor encoded, but is still returned to the free
    // list.
    if (!m_paused)
        encodeOnGrid(record);
    queue.putFree(record);
}

void KsCamEncoder::encodeOnGrid(KsFrameRecord *record)
{
    // The resume is taken once and applied to the grid before this picture is placed.
    if (m_resumed.exchange(false))
        m_grid.resume();
    const int64_t slot = m_grid.place(record->takenMs, KsFrameRate::fromFps(record->frameRate));
    // Each dropped picture is counted, but only the first kDropsLogged are logged one by one.
    if (slot == KsFrameStamp::kDrop) {
        if (++m_pipe.picturesDropped <= uint64_t(kDropsLogged))
            qDebug() << "Ks-encoder: picture taken at" << record->takenMs << "ms dropped: its frame slot is taken";
        return;
    }
    const int result = encodeRecord(record, slot);
    // A negative result covers a missing context, a failed send or a failed hand-over. Zero means
    // the codec gave no packet yet.
    if (result < 0)
        qDebug() << "Ks-encoder find pool reach time-limit!";
    else if (result == 0)
        qDebug() << "Video_ENC: " << record->serial << " no-encode-out!  type-rec? " << record->toEncode;
}

int KsCamEncoder::encodeRecord(KsFrameRecord *record, int64_t slot)
{
    if (!ensureContext(record->width, record->height)) {
        qWarning() << "[Do-ScrnCoder] error:  parameters may error";
        return -1;
    }
    const int maxSec = m_pipe.maxDurationSec;
    // slot / fps gives seconds. At 25 fps with maxSec 60, slot 1510 gives 60.4 > 60.38 and is
    // reported, while slot 1509 gives 60.36 and is not. The picture is still encoded, and each
    // later picture past the limit reports again.
    if (maxSec > 0 && double(slot) / m_grid.rate().fps() > maxSec + 0.38) {
        qDebug() << "Ks-encoder input reach time-limit!";
        m_pipe.reportError(KsGeneralErrors::DEVICE_FAILURE, "enc-input reach timelimit!");
    }
    // The codec numbers its pictures without gaps; the stamps put them back on their slots.
    const int64_t number = m_number++;
    // The number is tied to its slot before sending, so the packet's pts can be mapped back.
    m_stamps.add(number, slot);
    const int sent = sendPicture(record, number);
    if (sent < 0)
        return sent;
    return receivePackets(record->serial, false);
}

int KsCamEncoder::sendPicture(KsFrameRecord *record, int64_t number)
{
    const int w = record->width;
    const int h = record->height;
    AVFrame *frame = m_frame;
    // Drops any buffer references left from the previous picture before the frame is refilled.
    av_frame_unref(frame);
    frame->width = w;
    frame->height = h;
    frame->format = m_ctx->pix_fmt;
    frame->pts = number;
    const uint8_t *src = record->payload.data + record->payload.readOffset;
    if (m_ctx->pix_fmt == AV_PIX_FMT_YUV420P) {
        // The record's I420 buffer is wrapped with a no-op free, so no copy is made. With
        // alignment 1 at 640x480, Y takes 307200 bytes, U starts at 307200 and V at 384000.
        const int size = record->i420Size();
        frame->buf[0] = av_buffer_create(const_cast<uint8_t *>(src), size, borrowedBufferFree, nullptr, 0);
        if (!frame->buf[0])
            return -100;
        av_image_fill_arrays(frame->data, frame->linesize, src, AV_PIX_FMT_YUV420P, w, h, 1);
    } else {
        // Semi-planar encoders: Y as it is, U and V interleaved (U first).
        if (av_frame_get_buffer(frame, 32) < 0)
            return -100;
        // Copies each Y row into the frame's own padded rows. At w=4, each chroma row becomes u0
        // v0 u1 v1.
        for (int y = 0; y < h; ++y)
            std::memcpy(frame->data[0] + y * frame->linesize[0], src + y * w, size_t(w));
        const uint8_t *u = src + w * h;
        const uint8_t *v = u + (w / 2) * (h / 2);
        for (int y = 0; y < h / 2; ++y) {
            uint8_t *row = frame->data[1] + y * frame->linesize[1];
            for (int x = 0; x < w / 2; ++x) {
                row[2 * x] = u[y * (w / 2) + x];
                row[2 * x + 1] = v[y * (w / 2) + x];
            }
        }
    }
    // Kept for the packet info of whatever packets this send produces.
    m_frameRate = record->frameRate;
    // The output buffer is emptied before the send because handOver fills it from offset 0.
    if (m_output.payload.reserve(kOutputReserve) < 0)
        return -100;
    m_output.payload.readOffset = 0;
    m_output.payload.length = 0;
    const int rc = avcodec_send_frame(m_ctx, frame);
    av_frame_unref(frame);
    if (rc < 0) {
        qWarning() << "[Do-ScrnCoder] error:  ret " << rc;
        return -100;
    }
    return 0;
}

int KsCamEncoder::receivePackets(int serial, bool draining)
{
    int count = 0;
    int failure = 0;
    // Receive until the codec asks for input: only then has it taken the frame out of the
    // record, which goes back to the capture side right after.
    for (;;) {
        // Any negative code ends the loop: needing more input, end of stream after a flush, or an
        // error.
        const int rc = avcodec_receive_packet(m_ctx, m_packet);
        if (rc < 0)
            break;
        // After the first failed hand-over, the remaining packets are still received and discarded
        // so the codec is emptied. That first failure is returned.
        if (failure == 0) {
            // While draining there is no record, so the running packet count stands in for the
            // serial.
            const int handed = handOver(m_packet, draining ? m_packets.load() : serial, draining);
            if (handed < 0)
                failure = handed;
        }
        av_packet_unref(m_packet);
        ++count;
    }
    if (failure < 0)
        return failure;
    if (count > 1)
        qDebug() << "[Do-ScrnCoder] encode video frame more packets:  " << count;
    return count;
}

int KsCamEncoder::handOver(AVPacket *packet, int serial, bool)
{
    CQueBuf &out = m_output.payload;
    out.readOffset = 0;
    out.length = 0;
    if (out.reserve(packet->size) < 0)
        return -1;
    std::memcpy(out.data, packet->data, size_t(packet->size));
    out.length = packet->size;
    // Slots in ticks of 1/num s.
    const KsPacketStamps::Stamps onGrid = m_stamps.take(packet->pts, packet->dts);
    const KsFrameRate rate = m_grid.rate();
    m_output.keyFrame = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    m_output.base = rate.ptsOfFrame(onGrid.dts);
    m_output.index = rate.ptsOfFrame(onGrid.pts);
    m_output.width = m_ctx->width;
    m_output.height = m_ctx->height;
    m_output.frameRate = m_frameRate;
    m_output.serial = serial;
    ++m_packets;
    return pushToPool();
}

int KsCamEncoder::pushToPool()
{
    IKsModulePoolMgr *pool = m_pipe.pool;
    // Returns -1 when there is no pool and -2 when no free video packet is available.
    if (!pool)
        return -1;
    IKsMediaPacket *packet = pool->getFreeVideoPacket(-1);
    if (!packet)
        return -2;
    const KsFrameRate rate = m_grid.rate();
    KsVideoPacketInfo info;
    info.keyFrame = m_output.keyFrame;
    info.width = m_output.width;
    info.height = m_output.height;
    info.frameRateNum = rate.num;
    info.frameRateDen = rate.den;
    info.dts = m_output.base;
    info.pts = m_output.index;
    info.timeBaseDen = rate.num;
    packet->setType(IKsMediaPacket::Video);
    const int size = m_output.payload.length;
    packet->allocate(size);
    if (packet->writeData(m_output.payload.data, size) < 0) {
        // Never push a packet whose payload is not the access unit.
        packet->setSize(0);
        pool->pushVideoPacket(packet);
        return -1;
    }
    packet->setSize(size);
    packet->setVideoInfo(info);
    // Updated only right before a packet with its full payload is pushed.
    m_pipe.encodedSerial = m_output.serial;
    return pool->pushVideoPacket(packet);
}

int KsCamEncoder::flushCodec()
{
    if (!m_ctx)
        return 0;
    // A null frame puts the codec into draining. The following receive collects every buffered
    // packet until end of stream.
    const int rc = avcodec_send_frame(m_ctx, nullptr);
    if (rc < 0) {
        qWarning() << "Ks-encoder drain error!";
        return rc;
    }
    const int count = receivePackets(0, true);
    if (count == 0)
        qDebug() << "Ks-encoder Drain "
                 << " no-encode out!";
    else if (count < 0)
        qWarning() << "Ks-encoder drain error!";
    return count;
}

bool KsCamEncoder::ensureContext(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    bool paramsChanged = false;
    // exchange consumes the flag once. Pending values equal to those in use do not reopen the
    // context.
    if (m_paramsChanged.exchange(false)) {
        const int gop = m_pendingGop;
        const int bitRate = m_pendingBitRate;
        paramsChanged = gop != m_gop || bitRate != m_bitRate;
        m_gop = gop;
        m_bitRate = bitRate;
    }
    // An open context of the same size with unchanged parameters is reused as it is.
    if (m_ctx && m_ctxWidth == width && m_ctxHeight == height && !paramsChanged)
        return true;
    // The frames the old context still holds belong to the recording: hand them on first.
    if (m_ctx)
        flushCodec();
    freeContext();
    // Number-to-slot entries of the old context are dropped, while m_number keeps counting across
    // the reopen.
    m_stamps.clearFrames();
    // One time base for the whole recording: the grid's.
    return openContext(width, height, m_grid.rate());
}

bool KsCamEncoder::openContext(int width, int height, KsFrameRate rate)
{
    const AVCodec *codec = h264Encoder();
    if (!codec)
        return false;
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return false;
    ctx->codec_type = AVMEDIA_TYPE_VIDEO;
    ctx->bit_rate = int64_t(m_bitRate) * 1000;
    ctx->width = width;
    ctx->height = height;
    // Exact for fractional rates: one tick per frame of num/den fps.
    ctx->time_base = AVRational { rate.den, rate.num };
    ctx->framerate = AVRational { rate.num, rate.den };
    ctx->gop_size = m_gop;
    // The encoder's first listed pixel format is used. YUV420P borrows the record's buffer, and
    // any other format takes the interleaving path in sendPicture.
    ctx->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    ctx->thread_count = kThreads;
    ctx->thread_type = FF_THREAD_SLICE;
    const int rc = avcodec_open2(ctx, codec, nullptr);
    if (rc < 0) {
        qWarning() << "KsCamEncoder::openContext" << averror(rc);
        // m_ctx was already freed and stays null, so the next picture tries to open again.
        avcodec_free_context(&ctx);
        return false;
    }
    qDebug() << "enc-cxt  Kbps -- " << m_bitRate << " Flag: " << QString::number(uint32_t(ctx->flags), 16)
             << "pix:" << ctx->pix_fmt << "(w,h)" << width << height;
    qDebug() << QStringLiteral("enc-cxt  tb: (%1 %2)  vbv-size: %3   fr (%4 %5)")
                    .arg(ctx->time_base.num)
                    .arg(ctx->time_base.den)
                    .arg(ctx->rc_buffer_size)
                    .arg(ctx->framerate.num)
                    .arg(ctx->framerate.den);
    m_ctx = ctx;
    m_ctxWidth = width;
    m_ctxHeight = height;
    return true;
}

void KsCamEncoder::freeContext()
{
    // avcodec_free_context accepts a null context and sets m_ctx to null.
    avcodec_free_context(&m_ctx);
    m_ctxWidth = m_ctxHeight = 0;
}
