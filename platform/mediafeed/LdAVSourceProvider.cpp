/*
 * Implements the provider over one video reader and one audio reader. Loading builds and opens new
 * readers locally, then installs them under their locks together with the track list. Requests
 * convert milliseconds into the readers' microseconds or output samples. Output settings are
 * stored and also pushed to any installed reader. Cancellation reaches the readers through an
 * interrupt callback that checks m_closing and the sink.
 */
#include "LdAVSourceProvider.h"

#include "LdAudioReader.h"
#include "LdVideoReader.h"

#include <QDebug>
#include <QFile>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include <cmath>

namespace LdMEdia {
namespace LdAVSource {

namespace {

// Any other type falls back to YUV420P, the I420 output.
int toAVPixelFormat(int pixelType)
{
    switch (pixelType) {
    case LdPixelRGB24:
        return AV_PIX_FMT_RGB24;
    case LdPixelBGR24:
        return AV_PIX_FMT_BGR24;
    case LdPixelNV12:
        return AV_PIX_FMT_NV12;
    case LdPixelBGRA:
        return AV_PIX_FMT_BGRA;
    default:
        return AV_PIX_FMT_YUV420P;
    }
}

// Any other FFmpeg format is reported as I420.
int toPixelType(int avPixelFormat)
{
    switch (avPixelFormat) {
    case AV_PIX_FMT_RGB24:
        return LdPixelRGB24;
    case AV_PIX_FMT_BGR24:
        return LdPixelBGR24;
    case AV_PIX_FMT_NV12:
        return LdPixelNV12;
    case AV_PIX_FMT_BGRA:
        return LdPixelBGRA;
    default:
        return LdPixelI420;
    }
}

// Sample index of a time in milliseconds at rate: the same time always gives the same index,
// so requests that follow each other join exactly.
int64_t sampleAt(int64_t ms, int rate)
{
    // Truncating division: at 44100 Hz, 33 ms gives 1455 and 66 ms gives 2910, so [0, 33) and [33,
    // 66) each take 1455 samples with nothing lost between them.
    return ms * rate / 1000;
}

} // namespace

LdAVSourceProvider::LdAVSourceProvider() = default;

LdAVSourceProvider::~LdAVSourceProvider()
{
    // Releases both readers under their locks.
    close();
}

void LdAVSourceProvider::setVideoOutput(const LdVideoOutput &output)
{
    std::lock_guard<std::mutex> lock(m_videoMutex);
    m_videoOutput = output;
    // An open already running keeps the settings it copied when it began.
    if (m_video)
        m_video->setOutput(toAVPixelFormat(output.pixelType), output.width, output.height);
}

void LdAVSourceProvider::setAudioOutput(const LdAudioOutput &output)
{
    std::lock_guard<std::mutex> lock(m_audioMutex);
    m_audioOutput = output;
    if (m_audio)
        m_audio->setOutput(output.channels, output.sampleRate, output.sampleFormat);
}

bool LdAVSourceProvider::interrupted() const
{
    // Set by close, and cleared only at the start of the next open.
    if (m_closing.load())
        return true;
    IAVSourceProgressSink *sink = m_sink.load();
    return sink && sink->isCancelled();
}

bool LdAVSourceProvider::open(const char *path, IAVSourceBackgroundRunner *runner)
{
    if (!path)
        return false;
    // Clears a previous close so the new open is not interrupted at once.
    m_closing = false;
    bool ok = false;
    // Without a runner, load runs here with no sink. open returns whatever ok holds when run
    // returns, false if the task has not run by then.
    auto task = [this, path, &ok](IAVSourceProgressSink *sink) { ok = load(path, sink); };
    if (runner)
        runner->run(task);
    else
        task(nullptr);
    return ok;
}

bool LdAVSourceProvider::load(const char *path, IAVSourceProgressSink *sink)
{
    // Published so interrupted(), and through it the readers' callback, sees the sink's
    // cancellation.
    m_sink = sink;
    const QString name = QFile::decodeName(path);
    const std::function<bool()> interrupt = [this] { return interrupted(); };

    // Settings are copied under each lock, so a setter called during the open does not race the
    // readers' setup.
    LdVideoOutput videoOutput;
    LdAudioOutput audioOutput;
    {
        std::lock_guard<std::mutex> lock(m_videoMutex);
        videoOutput = m_videoOutput;
    }
    {
        std::lock_guard<std::mutex> lock(m_audioMutex);
        audioOutput = m_audioOutput;
    }
    // Built locally: readers already installed keep serving requests until the swap below.
    auto video = std::make_unique<LdVideoReader>();
    video->setOutput(toAVPixelFormat(videoOutput.pixelType), videoOutput.width, videoOutput.height);
    const bool withVideo = video->open(name, interrupt);
    auto audio = std::make_unique<LdAudioReader>();
    audio->setOutput(audioOutput.channels, audioOutput.sampleRate, audioOutput.sampleFormat);
    // Audio is not opened once the open is interrupted.
    const bool withAudio = !interrupted() && audio->open(name, interrupt);
    m_sink = nullptr;

    // One decodable stream is enough. On failure the installed readers and tracks are left as they
    // were.
    if (interrupted() || (!withVideo && !withAudio)) {
        if (sink)
            sink->error(interrupted() ? "open cancelled" : "no decodable stream");
        return false;
    }

    std::vector<LdTrackInfo> tracks;
    if (withVideo) {
        LdTrackInfo track;
        track.kind = LdTrackInfo::Video;
        track.params[0] = video->width();
        track.params[1] = video->height();
        // Rounded to thousandths, e.g. 29.97 fps gives 29970.
        track.params[2] = int(std::lround(video->frameRate() * 1000));
        track.durationMs = double(video->durationUs()) / 1000.0;
        tracks.push_back(track);
    }
    if (withAudio) {
        LdTrackInfo track;
        track.kind = LdTrackInfo::Audio;
        track.params[0] = audio->sourceChannels();
        track.params[1] = audio->sourceRate();
        track.params[2] = audio->sourceBits();
        track.durationMs = double(audio->durationUs()) / 1000.0;
        tracks.push_back(track);
    }
    {
        std::lock_guard<std::mutex> lock(m_videoMutex);
        // A reader that did not open is dropped with its unique_ptr.
        m_video = withVideo ? std::move(video) : nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_audioMutex);
        m_audio = withAudio ? std::move(audio) : nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_tracksMutex);
        m_tracks = std::move(tracks);
        // getTracks answers only once this is set.
        m_opened = true;
    }
    // Atomic flags are read without a lock by hasVideo and hasAudio.
    m_hasVideo = withVideo;
    m_hasAudio = withAudio;
    if (sink)
        sink->progress(1, 1);
    return true;
}

bool LdAVSourceProvider::hasVideo()
{
    return m_hasVideo.load();
}

bool LdAVSourceProvider::hasAudio()
{
    return m_hasAudio.load();
}

bool LdAVSourceProvider::getTracks(std::vector<LdTrackInfo> &tracks)
{
    std::lock_guard<std::mutex> lock(m_tracksMutex);
    if (!m_opened)
        return false;
    tracks = m_tracks;
    return true;
}

std::shared_ptr<VideoFrame> LdAVSourceProvider::getVideoFrame(int64_t timeMs)
{
    // The lock is held through decoding, so setVideoOutput and close wait for the picture.
    std::lock_guard<std::mutex> lock(m_videoMutex);
    if (!m_video || timeMs < 0)
        return nullptr;
    LdVideoReader::Picture picture = m_video->pictureAt(timeMs * 1000);
    if (!picture.frame)
        return nullptr;
    auto frame = std::make_shared<VideoFrame>();
    // The planes point into picture.frame's buffers, which native keeps alive.
    for (int i = 0; i < 4; ++i) {
        frame->data[i] = picture.frame->data[i];
        frame->linesize[i] = picture.frame->linesize[i];
    }
    frame->width = picture.frame->width;
    frame->height = picture.frame->height;
    frame->pixelType = toPixelType(picture.frame->format);
    // A negative time stamp is reported as 0.
    frame->timeMs = picture.ptsUs >= 0 ? picture.ptsUs / 1000 : 0;
    frame->native = std::move(picture.frame);
    return frame;
}

std::shared_ptr<AudioFrame> LdAVSourceProvider::getAudio(int64_t startMs, int64_t lengthMs)
{
    std::lock_guard<std::mutex> lock(m_audioMutex);
    if (!m_audio || startMs < 0 || lengthMs <= 0)
        return nullptr;
    // The reader's output rate, not the file's, sets the sample positions.
    const int rate = m_audio->sampleRate();
    const int64_t first = sampleAt(startMs, rate);
    // Both ends come from sampleAt, so back-to-back requests tile exactly.
    const int64_t count = sampleAt(startMs + lengthMs, rate) - first;
    std::shared_ptr<AudioFrame> frame
        = AudioFrame::allocate(int(count), m_audio->channels(), rate, m_audio->sampleFormat());
    // read fills silence where the file has no sound and fails only on a read error, which gives
    // null.
    if (!frame || !m_audio->read(first, count, frame->data))
        return nullptr;
    return frame;
}

void LdAVSourceProvider::close()
{
    // Set first, so an open running on another thread sees it through its interrupt callback; each
    // lock then waits for a request in progress.
    m_closing = true;
    {
        std::lock_guard<std::mutex> lock(m_videoMutex);
        m_video.reset();
    }
    {
        std::lock_guard<std::mutex> lock(m_audioMutex);
        m_audio.reset();
    }
    {
        std::lock_guard<std::mutex> lock(m_tracksMutex);
        m_tracks.clear();
        m_opened = false;
    }
    m_hasVideo = false;
    m_hasAudio = false;
}

} // namespace LdAVSource
} // namespace LdMEdia
