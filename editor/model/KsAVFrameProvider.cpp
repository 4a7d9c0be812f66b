/*
 * Presents one media file, read through the media-source library, as a frame source fitted to the
 * project's formats. open starts a thread that runs the library's open and reports its end through
 * the callback; stop, close and the destructor raise the cancel flag the progress sink reads and
 * then wait for that thread. Pictures are fetched by millisecond and converted when their size or
 * chroma differ from the set format. Sound is fetched by whole milliseconds, converted to the set
 * format and cut to the exact samples asked for. Video and audio each hold their own lock.
 */
#include "KsAVFrameProvider.h"

#include "KsAudioConverter.h"
#include "KsAudioSamples.h"
#include "KsFfmsAFrame.h"
#include "KsFfmsVFrame.h"
#include "KsFitGraph.h"
#include "KsForProgressCtrlSink.h"

#include <QDebug>

#include <pthread.h>

#include <algorithm>
#include <cstring>

using namespace LdMEdia::LdAVSource;

namespace {

// Unlisted chromas are asked for as I420.
int pixelTypeOfChroma(int32_t chroma)
{
    switch (chroma) {
    case KsChromaRGB32:
        return LdPixelBGRA;
    case KsChromaRGB24:
        return LdPixelRGB24;
    case KsChromaNV12:
        return LdPixelNV12;
    default:
        return LdPixelI420;
    }
}

// count samples of sound from sample skip on, sharing its buffer; silence where it has none.
std::shared_ptr<AudioFrame> samplesOf(std::shared_ptr<AudioFrame> sound, int64_t skip, int64_t count)
{
    if (skip == 0 && sound->samples == count)
        return sound;
    // Trace: skip 24 and count 960 from 1008 samples keep all 960 and take the shared slice below;
    // from 980 samples only 956 remain, so a fresh frame is filled instead.
    const int bytesPerFrame = sound->bytesPerSample * sound->channels;
    const int64_t kept = std::max<int64_t>(0, std::min<int64_t>(count, sound->samples - skip));
    // A negative skip copies nothing: the whole result is the freshly allocated frame.
    if (skip < 0 || kept < count) {
        std::shared_ptr<AudioFrame> padded
            = AudioFrame::allocate(int(count), sound->channels, sound->sampleRate, sound->sampleFormat);
        if (padded && kept > 0 && skip >= 0)
            std::memcpy(padded->data, sound->data + skip * bytesPerFrame, size_t(kept * bytesPerFrame));
        if (padded)
            padded->channelLayout = sound->channelLayout;
        return padded;
    }
    auto slice = std::make_shared<AudioFrame>(*sound);
    slice->data = sound->data + skip * bytesPerFrame;
    slice->samples = int(count);
    // The slice points into the source buffer; owner keeps that buffer alive as long as the slice
    // lives.
    slice->owner = std::move(sound);
    return slice;
}

} // namespace

std::shared_ptr<IKsMediafeed> IKsMediafeed::create()
{
    return std::make_shared<KsAVFrameProvider>();
}

KsAVFrameProvider::KsAVFrameProvider()
    : m_source(CreateInstance())
{ }

KsAVFrameProvider::~KsAVFrameProvider()
{
    // The open thread calls into m_source, so it is cancelled and waited for before the source is
    // destroyed.
    m_cancel.exchange(1);
    joinOpenThread();
    DestoryInstance(&m_source);
    m_fitGraph.reset();
    m_converter.reset();
}

int KsAVFrameProvider::open(const char *path, ICallBack *callback)
{
    if (!m_source || !path)
        return -1;
    std::lock_guard<std::mutex> lock(m_threadMutex);
    // The earlier open's thread has not been waited for (stop, close): its end is still
    // owed to its caller.
    if (m_openThread.joinable())
        return -1;
    m_path = path;
    m_callback = callback;
    m_cancel.exchange(0);
    m_openThread = std::thread(&KsAVFrameProvider::openThread, this);
    return 0;
}

void KsAVFrameProvider::openThread()
{
    pthread_setname_np(pthread_self(), "KsMediaOpen");
    // Blocks for the whole open; this provider is handed to the library as its background runner,
    // which is how progress and cancel reach it.
    const bool ok = m_source->open(m_path.c_str(), this);
    if (m_callback)
        m_callback->onStoped(ok);
}

void KsAVFrameProvider::joinOpenThread()
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (!m_openThread.joinable())
        return;
    // A callback that stops its own source runs on the open thread, which ends right after.
    if (m_openThread.get_id() == std::this_thread::get_id())
        m_openThread.detach();
    else
        m_openThread.join();
}

void KsAVFrameProvider::run(std::function<void(IAVSourceProgressSink *)> task)
{
    // Runs the library's task on the calling thread with a sink bound to this provider; exceptions
    // are logged and not passed on.
    KsForProgressCtrlSink sink(this);
    try {
        task(&sink);
    } catch (const std::exception &e) {
        qWarning() << "KsAVFrameProvider::run" << e.what();
    } catch (...) {
        qWarning() << "KsAVFrameProvider::run"
                   << "task failed";
    }
}

void KsAVFrameProvider::stop()
{
    m_cancel.exchange(1);
    joinOpenThread();
}

void KsAVFrameProvider::close()
{
    if (!m_source)
        return;
    m_cancel.exchange(1);
    joinOpenThread();
    m_source->close();
}

bool KsAVFrameProvider::hasVideo()
{
    return m_source && m_source->hasVideo();
}

bool KsAVFrameProvider::hasAudio()
{
    return m_source && m_source->hasAudio();
}

bool KsAVFrameProvider::getMediaInfo(MediaFileInfo *info)
{
    std::vector<LdTrackInfo> tracks;
    if (!m_source || !info || !m_source->getTracks(tracks))
        return false;
    info->path = m_path;
    info->tracks.clear();
    double longestMs = 0;
    for (const LdTrackInfo &track : tracks) {
        MediaTrackInfo entry;
        entry.kind = track.kind == LdTrackInfo::Video ? 1 : track.kind == LdTrackInfo::Audio ? 2 : 0;
        for (int i = 0; i < 4; ++i)
            entry.params[i] = track.params[i];
        entry.duration = int32_t(track.durationMs * 1000);
        info->tracks.push_back(entry);
        longestMs = std::max(longestMs, track.durationMs);
    }
    // The file's duration is that of its longest track; with no tracks it is 0.
    info->duration = uint64_t(longestMs * 1000);
    return true;
}

int64_t KsAVFrameProvider::getDuration()
{
    MediaFileInfo info;
    return getMediaInfo(&info) ? int64_t(info.duration) : 0;
}

int KsAVFrameProvider::setVideoFormat(const VideoFormat *format)
{
    return setVideoFormat(format, true);
}

int KsAVFrameProvider::setVideoFormat(const VideoFormat *format, bool fullSize)
{
    if (!format)
        return -1;
    std::lock_guard<std::mutex> lock(m_videoMutex);
    m_videoFormat = *format;
    if (m_source) {
        LdVideoOutput output;
        output.width = -1;
        output.height = fullSize ? -1 : format->het;
        output.pixelType = pixelTypeOfChroma(format->chroma);
        m_source->setVideoOutput(output);
    }
    // The fit graph is rebuilt for every new format, so pictures read after this call are
    // converted to it.
    m_fitGraph = std::make_unique<KsFitGraph>(m_videoFormat);
    return 0;
}

int KsAVFrameProvider::setAudioFormat(const AudioFormat *format)
{
    if (!format)
        return -1;
    std::lock_guard<std::mutex> lock(m_audioMutex);
    m_audioFormat = *format;
    if (m_source) {
        LdAudioOutput output;
        output.channels = format->ch;
        output.sampleRate = format->freq;
        output.sampleFormat = format->samplefmt;
        m_source->setAudioOutput(output);
    }
    m_converter = std::make_unique<KsAudioConverter>(m_audioFormat);
    return 0;
}

int KsAVFrameProvider::getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out)
{
    std::lock_guard<std::mutex> lock(m_videoMutex);
    if (!m_source)
        return -1;
    // Before the file and in a file without pictures there is nothing to show; that is no error.
    if (time < 0 || !m_source->hasVideo()) {
        out = std::make_shared<KsFfmsVFrame>(nullptr);
        return 0;
    }
    // The library is addressed in whole milliseconds: 1,040,999 µs asks for the picture at 1040
    // ms.
    std::shared_ptr<VideoFrame> picture = m_source->getVideoFrame(time / 1000);
    if (!picture) {
        // A picture was due and none could be read: the caller must not take a blank for it.
        qWarning() << "KsAVFrameProvider::getVideoFrame"
                   << "no picture at" << time << m_path.c_str();
        return -1;
    }
    std::shared_ptr<IKsVideoFrame> result = std::make_shared<KsFfmsVFrame>(std::move(picture));
    VideoFrameFormat format;
    result->getFormat(&format);
    // A picture already at the set width, height and chroma is handed on as read; others go
    // through the fit graph, which may replace result.
    const bool fitted = format.width == m_videoFormat.wid && format.height == m_videoFormat.het
        && format.chroma == m_videoFormat.chroma;
    if (!fitted && m_fitGraph)
        m_fitGraph->fit(result.get(), result);
    out = result;
    return 0;
}

int KsAVFrameProvider::getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out)
{
    std::lock_guard<std::mutex> lock(m_audioMutex);
    if (!m_source)
        return -1;
    const int rate = m_audioFormat.freq;
    // Trace at 48 kHz: start 1,000,500 µs and duration 20,000 µs give first 48024 and count 960;
    // the request is 21 ms from 1000 ms, and the 24 samples before sample 48024 are skipped.
    const int64_t first = KsAudioSamples::sampleAt(start, rate);
    const int64_t count = std::max<int64_t>(0, KsAudioSamples::sampleAt(start + duration, rate) - first);
    // The library counts whole milliseconds: ask for the milliseconds around the samples wanted
    // and keep exactly those.
    const int64_t startMs = start >= 0 ? start / 1000 : -1;
    const int64_t lengthMs = (start + duration + 999) / 1000 - startMs;
    // A start before the file asks the library for nothing; the frame below is then count samples
    // of silence when a converter exists.
    std::shared_ptr<AudioFrame> sound = startMs >= 0 ? m_source->getAudio(startMs, lengthMs) : nullptr;
    if (sound
        && (sound->sampleRate != m_audioFormat.freq || sound->sampleFormat != m_audioFormat.samplefmt
            || sound->channels != m_audioFormat.ch)) {
        // Without a prior setAudioFormat no converter exists, and sound in another format is
        // refused.
        if (!m_converter)
            return -1;
        // When conversion yields null the sound is kept as read; if its rate differs from the set
        // one, the trimming below is skipped too.
        if (std::shared_ptr<AudioFrame> converted = m_converter->convert(*sound))
            sound = std::move(converted);
    }
    if (sound && sound->sampleRate == rate)
        sound = samplesOf(std::move(sound), first - KsAudioSamples::sampleAt(startMs * 1000, rate), count);
    // Null from the library or from samplesOf becomes count samples in the set format; with no
    // converter the frame wraps null.
    if (!sound && m_converter)
        sound = AudioFrame::allocate(int(count), m_audioFormat.ch, rate, m_audioFormat.samplefmt);
    out = std::make_shared<KsFfmsAFrame>(std::move(sound));
    return 0;
}
