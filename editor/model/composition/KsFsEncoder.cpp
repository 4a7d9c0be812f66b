/*
 * Exports a frame source to an MP4 file on a worker thread. start() checks the formats, opens the
 * video and AAC encoders and the file writer, tells the source what to deliver and launches the
 * thread running doEncoder. Each pass fetches one picture and the 16-bit audio chunks up to the
 * next picture's time under the mutex, then encodes and writes them outside it. Pause and stop are
 * flags under that mutex, signalled through the condition variable fetch waits on. The first
 * failure is reported once and ends the loop, after which finish drains both codecs and closes the
 * file.
 */
#include "KsFsEncoder.h"

#include "IKsAudioFrame.h"
#include "IKsFrameSource.h"
#include "IKsMediaPacket.h"
#include "IKsVideoFrame.h"
#include "KsAudioEncoder.h"
#include "KsFFAudioFrame.h"
#include "KsGeneralErrors.h"
#include "KsLocalFileMgr.h"
#include "KsLocalFileParams.h"
#include "KsToLocalFileCbk.h"
#include "KsVideoEncoder.h"

#include <QDebug>
#include <QElapsedTimer>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstring>

// What one pass fetched under the lock and encodes after it.
struct KsFsEncoder::Pass
{
    std::shared_ptr<IKsVideoFrame> video;
    std::vector<std::shared_ptr<IKsAudioFrame>> audio;
    // Microseconds at which the next picture starts; this pass's audio runs up to it.
    int64_t nextVideoTime = 0;
    // The source's length, read afresh each pass.
    int64_t duration = 0;
};

// Keeps the last write error number so failure messages can name it; the other notifications are
// ignored.
class KsFsEncoder::FileWatch : public KsToLocalFileCbk
{
public:
    void OnStart() override { }
    void OnStoped(const char *, double) override { }
    // On the encoder thread, inside the write that failed.
    void OnWriteFailed(int errnum) override { m_errno = errnum; }
    int errnum() const { return m_errno; }

private:
    int m_errno = 0;
};

IKsFsEncoder *IKsFsEncoder::create()
{
    return new KsFsEncoder; // ended by release()
}

KsFsEncoder::KsFsEncoder()
{
    m_thread.setEncoder(this);
}

KsFsEncoder::~KsFsEncoder()
{
    stop();
}

// Start of picture n in microseconds, e.g. n 3 at 25/1 gives 120000 and at 30000/1001 gives
// 100100; without a valid rate each picture spans one audio chunk.
int64_t KsFsEncoder::videoTimeUs(int64_t n, KsFrameRate rate)
{
    if (rate.num <= 0)
        return n * kAudioChunkUs;
    return n * 1000000 * rate.den / rate.num;
}

// start refuses to run until this has been called with a non-null source.
int KsFsEncoder::setFrameSource(std::shared_ptr<IKsFrameSource> source)
{
    m_source = std::move(source);
    m_sourceGiven = true;
    return 0;
}

int KsFsEncoder::setOutputPath(const QString &path)
{
    m_path = path;
    return 0;
}

int KsFsEncoder::setFormats(const EncodeFormats &formats)
{
    m_formats = formats;
    return 0;
}

int KsFsEncoder::getFormats(EncodeFormats *formats)
{
    if (formats)
        *formats = m_formats;
    return 0;
}

int KsFsEncoder::setCallBack(ICallBack *callback)
{
    m_callback = callback;
    return 0;
}

int KsFsEncoder::start()
{
    if (m_running)
        return KsGeneralErrors::OPERATION_NOT_ALLOW;
    if (!m_sourceGiven || !m_source)
        return KsGeneralErrors::NOT_INITED;
    if (m_path.isEmpty() || m_source->getDuration() <= 0)
        return KsGeneralErrors::INVALID_PARAMETER;
    m_rate = KsFrameRate::fromFps(m_formats.frameRate);
    if (m_rate.num <= 0 || m_formats.width <= 0 || m_formats.height <= 0 || m_formats.channels <= 0
        || m_formats.sampleRate <= 0)
        return KsGeneralErrors::INVALID_PARAMETER;

    m_video = std::make_unique<KsVideoEncoder>();
    if (m_video->init() < 0)
        return KsGeneralErrors::OPERATION_FAILURE;
    m_video->setCodecParams(m_formats.videoBitRate, -1);
    m_video->setOutput(m_formats.width, m_formats.height, m_rate);

    // The source's interleaved 16-bit samples are converted to planar float for AAC; apart from
    // the sample format the two formats match.
    KsAudioEncoder::Format in;
    in.codecId = AV_CODEC_ID_AAC;
    in.bitRate = int64_t(m_formats.audioBitRate) * 1000;
    in.channels = m_formats.channels;
    in.sampleRate = m_formats.sampleRate;
    in.sampleFormat = AV_SAMPLE_FMT_S16;
    KsAudioEncoder::Format out = in;
    out.sampleFormat = AV_SAMPLE_FMT_FLTP;
    m_audio = std::make_unique<KsAudioEncoder>();
    const int audioOpened = m_audio->open(in, out);
    if (audioOpened < 0) {
        // Sound from an unopened codec would be garbage; refuse rather than lose it silently.
        qWarning() << "KsFsEncoder::start"
                   << "AAC encoder not opened" << audioOpened;
        m_video.reset();
        m_audio.reset();
        return KsGeneralErrors::OPERATION_FAILURE;
    }

    // A writer that fails to start does not abort the start: the thread still runs, reports the
    // failure first and ends without encoding.
    const int writer = startWriter();
    if (writer != 0) {
        qWarning() << "KsFsEncoder::start"
                   << "writer not started" << writer;
        m_writerFailed = true;
    }
    // Only after the encoders exist is the source told the picture size, rate and 16-bit audio it
    // must deliver, the layout fullChunk checks.
    const VideoFormat video { 0, m_formats.width, m_formats.height, m_rate.den, m_rate.num };
    m_source->setVideoFormat(&video);
    const AudioFormat audio { m_formats.channels, m_formats.sampleRate, 16, AV_SAMPLE_FMT_S16 };
    m_source->setAudioFormat(&audio);

    // Reset before the thread starts, since a stopped run leaves m_stop set.
    m_stop = false;
    m_pause = false;
    m_thread.start();
    m_running = true;
    return 0;
}

int KsFsEncoder::startWriter()
{
    m_file = std::make_unique<KsLocalFileMgr>(KsLocalFileMgr::Mp4Only);
    m_file->init();
    m_fileWatch = std::make_unique<FileWatch>();
    m_file->registerCallback(m_fileWatch.get());
    KsLocalFileParams params;
    params.path = m_path.toUtf8().toStdString();
    params.videoCodecId = AV_CODEC_ID_H264;
    params.videoBitRate = int64_t(m_formats.videoBitRate) * 1000;
    params.frameRateNum = m_rate.num;
    params.frameRateDen = m_rate.den;
    params.width = m_formats.width;
    params.height = m_formats.height;
    // The container takes its GOP size from the video encoder as configured above, so both agree.
    params.gopSize = m_video->activeGop();
    params.pixelFormat = AV_PIX_FMT_YUV420P;
    params.audioCodecId = AV_CODEC_ID_AAC;
    params.audioBitRate = int64_t(m_formats.audioBitRate) * 1000;
    params.sampleRate = m_formats.sampleRate;
    params.channels = m_formats.channels;
    return m_file->start(&params);
}

int KsFsEncoder::setPause(bool pause)
{
    if (!m_running)
        return -1;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_pause = pause;
    }
    // Notified after the lock is released, waking fetch if it is parked on a pause.
    m_wake.notify_all();
    return 0;
}

bool KsFsEncoder::isPaused()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pause;
}

int KsFsEncoder::stop()
{
    if (!m_running)
        return -1;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // After this wait doEncoder, with finish and the stopped callback, has returned, so the video
    // encoder can be destroyed.
    m_thread.wait();
    {
        // Pairs with the loop's last section: what the thread wrote is seen here, also by tools
        // that cannot see into QThread's own wait.
        std::lock_guard<std::mutex> guard(m_mutex);
    }
    m_video.reset();
    m_running = false;
    return 0;
}

void KsFsEncoder::release()
{
    // Stops and joins the thread first, so the object is not deleted while doEncoder runs.
    stop();
    delete this;
}

void KsFsEncoder::doEncoder()
{
    qDebug() << "KsFsEncoder::doEncoder"
             << " start! ";
    QElapsedTimer elapsed;
    elapsed.start();
    m_audioTime = 0;
    m_reported = false;
    int lastPermille = 0;
    // Reporting here sets m_reported, so the loop never runs and finish skips the codec tails.
    if (m_writerFailed)
        failFile(QStringLiteral("the output file cannot be written"));
    // Any fail() sets m_reported and ends the loop; a stop, the source's end or a failure in fetch
    // breaks it too.
    for (int64_t n = 0; !m_reported; ++n) {
        Pass pass;
        if (fetch(n, pass) != Next::Encode || !encodePass(pass))
            break;
        reportProgress(pass.nextVideoTime, pass.duration, lastPermille);
    }
    finish();
    // Read while the encoder is still alive, since the call below may lead to its release.
    ICallBack *const callback = m_callback;
    qDebug() << "KsFsEncoder::doEncoder"
             << " finished! " << elapsed.elapsed() / 1000 << "seconds";
    qDebug() << "encoder-pump  exit";
    {
        // Publishes the run's last reads and writes to stop(), which takes the mutex after its
        // wait; past this point the thread touches nothing of the encoder, which the callback's
        // owner may release as soon as it hears of the stop.
        std::lock_guard<std::mutex> guard(m_mutex);
    }
    if (callback)
        callback->onStoped();
}

KsFsEncoder::Next KsFsEncoder::fetch(int64_t n, Pass &pass)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Blocks while paused; a stop ends the wait and wins over a pause.
    m_wake.wait(lock, [this] { return !m_pause || m_stop; });
    if (m_stop)
        return Next::Stopped;
    const int64_t time = videoTimeUs(n, m_rate);
    pass.duration = m_source->getDuration();
    if (time >= pass.duration)
        return Next::Finished;
    const int rc = m_source->getVideoFrame(time, pass.video);
    if (rc < 0 || !pass.video) {
        // The callbacks run without holding the mutex that setPause and stop take.
        lock.unlock();
        if (m_callback && !m_reported)
            m_callback->onSourceFailed(time);
        fail(rc < 0 ? rc : KsGeneralErrors::INVALID_POINTER,
            QStringLiteral("no picture at %1 us of %2 us").arg(time).arg(pass.duration));
        return Next::Failed;
    }
    pass.nextVideoTime = videoTimeUs(n + 1, m_rate);
    // The last picture's end is the file's end: the sound stops there too.
    const bool last = pass.nextVideoTime >= pass.duration;
    // Audio is fetched in whole chunks until it reaches the next picture's start, so m_audioTime
    // may run up to a chunk ahead and the surplus counts toward the next pass; on the last pass a
    // chunk starting 5000 us before the picture's end keeps only those 5000 us.
    while (m_audioTime < pass.nextVideoTime) {
        std::shared_ptr<IKsAudioFrame> chunk;
        const int got = m_source->getAudioFrame(m_audioTime, kAudioChunkUs, chunk);
        const int64_t keepUs = last ? std::min(kAudioChunkUs, pass.nextVideoTime - m_audioTime) : kAudioChunkUs;
        pass.audio.push_back(fullChunk(chunk, got, keepUs));
        m_audioTime += kAudioChunkUs;
    }
    return Next::Encode;
}

std::shared_ptr<IKsAudioFrame> KsFsEncoder::fullChunk(
    const std::shared_ptr<IKsAudioFrame> &chunk, int rc, int64_t keepUs) const
{
    const int channels = m_formats.channels;
    // E.g. 20000 us at 48000 Hz is 960 samples, 3840 bytes in stereo at 2 bytes each.
    const int samples = int(int64_t(m_formats.sampleRate) * keepUs / 1000000);
    const int bytes = samples * channels * 2;
    AudioFrameFormat format {};
    const bool usable = rc >= 0 && chunk && chunk->data && chunk->getFormat(&format) && format.channels == channels
        && format.sampleRate == m_formats.sampleRate && format.bits == 16;
    if (usable && chunk->size == bytes)
        return chunk;
    // A stretch the source cannot give is silence, so sound and pictures stay together.
    AVFrame *frame = av_frame_alloc();
    // A null return makes encodePass fail the run.
    if (!frame)
        return nullptr;
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = m_formats.sampleRate;
    frame->nb_samples = samples;
    av_channel_layout_default(&frame->ch_layout, channels);
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    std::memset(frame->data[0], 0, size_t(bytes));
    // Shorter usable data fills the front and the rest stays silent; longer data is cut at the
    // wanted size.
    if (usable && chunk->size > 0)
        std::memcpy(frame->data[0], chunk->data, size_t(std::min(chunk->size, bytes)));
    std::shared_ptr<KsFFAudioFrame> filled = KsFFAudioFrame::create();
    filled->init(frame);
    return filled;
}

bool KsFsEncoder::encodePass(Pass &pass)
{
    VideoFrameFormat format {};
    // The picture is stamped with the export's frame rate before encoding.
    pass.video->getFormat(&format);
    format.frameRate = float(m_rate.fps());
    pass.video->setFormat(&format);

    KsEncodedPackets packets;
    const int coded = m_video->encode(pass.video.get(), packets);
    if (coded < 0) {
        fail(coded, QStringLiteral("the video encoder refused a picture"));
        return false;
    }
    if (!writeAll(packets))
        return false;
    // Audio follows its picture, chunk by chunk, each chunk written before the next is encoded.
    for (const std::shared_ptr<IKsAudioFrame> &chunk : pass.audio) {
        packets.clear();
        if (!chunk || m_audio->encode(chunk.get(), packets) < 0) {
            fail(KsGeneralErrors::OPERATION_FAILURE, QStringLiteral("the audio encoder refused a chunk"));
            return false;
        }
        if (!writeAll(packets))
            return false;
    }
    return true;
}

bool KsFsEncoder::writeAll(const KsEncodedPackets &packets)
{
    for (const std::shared_ptr<IKsMediaPacket> &packet : packets) {
        const int rc = m_file->writePacket(packet.get());
        if (rc != 0) {
            // Marking the writer failed makes finish skip the codec tails.
            m_writerFailed = true;
            failFile(QStringLiteral("the output file refused a packet (%1)").arg(rc));
            return false;
        }
    }
    return true;
}

void KsFsEncoder::reportProgress(int64_t timeUs, int64_t durationUs, int &last)
{
    if (!m_callback || durationUs <= 0)
        return;
    // Progress in thousandths, e.g. 2000000 us of 8000000 us gives 250; capped at 1000 because the
    // last picture can end past the duration, and sent only when it changes and is above 0.
    int64_t permille = timeUs * 1000 / durationUs;
    if (permille > 1000)
        permille = 1000;
    if (permille != last && permille > 0) {
        last = int(permille);
        m_callback->onProgress(last);
    }
}

void KsFsEncoder::finish()
{
    // Whatever ended the run, the codecs' tails go in and the file is closed, unless the file
    // itself failed.
    if (!m_writerFailed) {
        KsEncodedPackets packets;
        // A null picture asks the video encoder for the packets it still holds; a failed write of
        // those skips the audio tail.
        if (m_video->encode(nullptr, packets) >= 0)
            writeAll(packets);
        packets.clear();
        if (!m_writerFailed && m_audio->flush(packets) >= 0)
            writeAll(packets);
    }
    // A stop result of 3 counts as a failed finish.
    if (m_file && m_file->stop() == 3)
        failFile(QStringLiteral("the output file could not be finished"));
}

void KsFsEncoder::failFile(const QString &text)
{
    // Only a write error recorded by FileWatch reaches onFileFailed; the message then carries its
    // system description.
    const int errnum = m_fileWatch ? m_fileWatch->errnum() : 0;
    if (m_callback && !m_reported && errnum != 0)
        m_callback->onFileFailed(errnum);
    fail(KsGeneralErrors::DEVICE_FAILURE,
        errnum != 0 ? QStringLiteral("%1: %2").arg(text, QString::fromLocal8Bit(std::strerror(errnum))) : text);
}

void KsFsEncoder::fail(int code, const QString &text)
{
    qWarning() << "KsFsEncoder::doEncoder" << code << text;
    // Only the first failure reaches the callback; later ones are just logged.
    if (m_reported)
        return;
    m_reported = true;
    if (m_callback)
        m_callback->error(code, text.toUtf8().constData());
}
