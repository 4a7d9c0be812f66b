/*
 * Runs one playback on its own thread: run() opens a MediaDecoder, then loops applying commands,
 * decoding ahead into a video and an audio queue, pushing audio to the sink the audio lead before
 * it is due, handing out each video frame once the clock reaches it, and sleeping until the next
 * due time. Media time is basePosUs plus the clock time elapsed since baseClockUs; seeks and
 * pauses rebase these two values using the clock reading taken on the caller's thread when the
 * command was made. seek, setPaused and stop write commands under m_mutex, and applyCommands reads
 * them at the top of each pass. The thread ends on stop, on a failed open, or at end of media,
 * when finished is sent and the sink closed.
 */
#include "PlaybackSession.h"

#include "IAudioSink.h"
#include "PlayerClock.h"

#include <QDebug>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <deque>

namespace {
// Decoded video kept ahead: enough to ride out one slow frame, little memory at 1080p.
constexpr size_t kVideoAhead = 3;
// Hard limits on the queues, so that a file whose streams are badly interleaved cannot make
// one queue grow without end while the other waits.
constexpr size_t kVideoQueueMax = 8;
// Two seconds of decoded audio, measured from the first queued sample to the end of the last.
constexpr int64_t kAudioQueueMaxUs = 2000000;
// Decoded audio wanted beyond what is due to be pushed.
constexpr int64_t kAudioAheadUs = 300000;
// Without video, the position is reported this often (media time).
constexpr int64_t kPositionStepUs = 100000;
// The longest single wait: commands and an injected clock are looked at this often.
constexpr int64_t kMaxWaitUs = 10000;

// Rounds half away from zero, then clamps: 1001 at gain 0.5 is 500.5, giving 501; -3 at 0.5 is
// -1.5, giving -2.
int16_t scaleSample(int16_t sample, float gain)
{
    const float v = float(sample) * gain;
    return int16_t(std::clamp(v + (v >= 0 ? 0.5f : -0.5f), -32768.0f, 32767.0f));
}
} // namespace

// The state of the playback thread's loop; lives on that thread's stack only.
struct PlaybackSession::Runner
{
    PlaybackSession &s;
    MediaDecoder decoder;
    std::deque<DecodedFrame> video;
    std::deque<DecodedFrame> audio;
    bool audioOpen = false;
    bool decodeEnded = false;
    bool paused = false;
    bool showOneFrame = false;
    // Clock reading and media position at the last rebase; mediaNowUs derives the current time
    // from them.
    int64_t baseClockUs = 0;
    int64_t basePosUs = 0;
    // Starts at the container duration and grows to the end of any frame that ends later.
    int64_t endUs = 0;
    // -1 until the first report, so the first unforced report always goes out.
    int64_t lastReportedUs = -1;
    // Reused for each block so the gain is applied without reallocating every time.
    std::vector<int16_t> scaled;

    explicit Runner(PlaybackSession &session)
        : s(session)
    { }

    int64_t mediaNowUs() const
    {
        // Frozen while paused. Playing, base 5,000,000 with the clock 250,000 past baseClockUs
        // gives 5,250,000; the max keeps a clock reading older than the base from going backwards.
        if (paused)
            return basePosUs;
        return basePosUs + std::max<int64_t>(0, s.m_clock->nowUs() - baseClockUs);
    }
    bool open();
    bool applyCommands(std::unique_lock<std::mutex> &lock);
    void applySeek(int64_t targetUs, int64_t atClockUs);
    void applyPause(bool pause, int64_t atClockUs);
    bool wantMore(int64_t nowUs) const;
    void decodeOne();
    void pushDueAudio(int64_t nowUs);
    void presentDueVideo(int64_t nowUs);
    bool presentPausedFrame();
    void reportPosition(int64_t posUs, bool force);
    int64_t nextDueUs(int64_t nowUs) const;
    // Done only when decoding stopped, both queues are empty and the clock has passed the end.
    bool ended(int64_t nowUs) const { return decodeEnded && video.empty() && audio.empty() && nowUs >= endUs; }
};

PlaybackSession::PlaybackSession(const Options &options, std::shared_ptr<IPlayerClock> clock,
    std::unique_ptr<IAudioSink> sink, PlaybackEvents events)
    : m_options(options)
    , m_clock(std::move(clock))
    , m_sink(std::move(sink))
    , m_events(std::move(events))
    , m_gain(options.gain)
    , m_positionUs(options.startUs)
{ }

PlaybackSession::~PlaybackSession()
{
    stop();
}

void PlaybackSession::start()
{
    // Only one thread per session; a second start() does nothing.
    if (!m_thread.joinable())
        m_thread = std::thread(&PlaybackSession::run, this);
}

void PlaybackSession::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    // A second stop(), as from the destructor after an explicit one, finds no thread to join.
    if (m_thread.joinable())
        m_thread.join();
}

void PlaybackSession::setPaused(bool paused)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A repeated request is ignored so it cannot move the recorded pause time.
        if (m_pauseRequested == paused)
            return;
        m_pauseRequested = paused;
        m_pauseClockUs = m_clock->nowUs();
    }
    m_wake.notify_all();
}

void PlaybackSession::seek(int64_t targetUs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A newer seek replaces one the thread has not taken yet; m_positionUs is set at once so
        // readers see the target before the thread acts.
        m_seekRequestUs = std::max<int64_t>(0, targetUs);
        m_seekClockUs = m_clock->nowUs();
    }
    m_positionUs = std::max<int64_t>(0, targetUs);
    m_wake.notify_all();
}

void PlaybackSession::setGain(float gain)
{
    // Read once per audio block in pushDueAudio, so a change applies from the next block pushed.
    m_gain = std::clamp(gain, 0.0f, 1.0f);
}

void PlaybackSession::run()
{
    pthread_setname_np(pthread_self(), "PlayerDecode");
    Runner r(*this);
    if (!r.open())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (r.applyCommands(lock)) {
        lock.unlock();
        // Paused: at most one frame is shown after a seek, then the thread waits without timeout
        // until a stop, seek or resume arrives.
        if (r.paused) {
            const bool shown = r.showOneFrame && r.presentPausedFrame();
            lock.lock();
            // Paused, the clock does not matter: sleep until told otherwise.
            if (!shown)
                m_wake.wait(lock, [this] { return m_stopRequested || m_seekRequestUs >= 0 || !m_pauseRequested; });
            continue;
        }
        const int64_t now = r.mediaNowUs();
        // Decoding comes first, one frame per pass, so commands are checked between frames.
        if (r.wantMore(now)) {
            r.decodeOne();
            lock.lock();
            continue;
        }
        r.pushDueAudio(now);
        r.presentDueVideo(now);
        // Without pictures to report by (no video, or it ended first) the clock gives the position.
        if (!r.decoder.info().hasVideo || (r.decodeEnded && r.video.empty()))
            r.reportPosition(std::min(now, r.endUs), false);
        // Sends a final forced position at the end before finishing.
        if (r.ended(now)) {
            m_positionUs = r.endUs;
            r.reportPosition(r.endUs, true);
            if (m_sink)
                m_sink->close();
            if (m_events.finished)
                m_events.finished();
            return;
        }
        m_positionUs = std::min(now, r.endUs > 0 ? r.endUs : now);
        // Example: the next video frame due 40 ms ahead waits only 10 ms; nothing due gives 0 and
        // the loop runs again.
        const int64_t waitUs = std::clamp<int64_t>(r.nextDueUs(now) - now, 0, kMaxWaitUs);
        lock.lock();
        // Skipped if a command arrived while the lock was released, so it is not slept through.
        if (waitUs > 0 && !m_stopRequested && m_seekRequestUs < 0 && m_pauseRequested == r.paused)
            m_wake.wait_for(lock, std::chrono::microseconds(waitUs));
    }
    lock.unlock();
    if (m_sink)
        m_sink->close();
}

bool PlaybackSession::Runner::open()
{
    decoder.setMaxVideoSize(s.m_options.maxVideoSize);
    if (decoder.open(s.m_options.path) != MediaDecoder::Ok) {
        if (s.m_events.openFailed)
            s.m_events.openFailed(QStringLiteral("cannot open %1").arg(s.m_options.path));
        return false;
    }
    const MediaInfo &info = decoder.info();
    endUs = info.durationUs;
    if (s.m_events.loaded)
        s.m_events.loaded(info);
    // Without an open sink, audio frames are still decoded and queued, then dropped in
    // pushDueAudio.
    if (info.hasAudio && s.m_sink)
        audioOpen = s.m_sink->open(info.channels, info.sampleRate);
    const int64_t startUs = std::clamp<int64_t>(s.m_options.startUs, 0, std::max<int64_t>(0, endUs));
    if (startUs > 0)
        decoder.seek(startUs);
    basePosUs = startUs;
    // Taken after the seek, so time spent seeking does not count as played.
    baseClockUs = s.m_clock->nowUs();
    if (s.m_events.started)
        s.m_events.started();
    return true;
}

// false once a stop is asked for. Called with the lock held.
bool PlaybackSession::Runner::applyCommands(std::unique_lock<std::mutex> &lock)
{
    if (s.m_stopRequested)
        return false;
    const int64_t seekUs = s.m_seekRequestUs;
    const int64_t seekClockUs = s.m_seekClockUs;
    const bool pause = s.m_pauseRequested;
    const int64_t pauseClockUs = s.m_pauseClockUs;
    // Copied and the seek cleared under the lock, then applied without it so callers are not
    // blocked by a decoder seek.
    s.m_seekRequestUs = -1;
    lock.unlock();
    // A pause and a seek asked for together take effect in the order they were asked for.
    bool pauseChange = pause != paused;
    // Example: a pause at clock 100 and a seek at clock 200 pause first, so the seek runs paused
    // and shows one frame; a seek asked before the pause runs first and the pause then rebases
    // from the seek.
    if (pauseChange && (seekUs < 0 || pauseClockUs <= seekClockUs)) {
        applyPause(pause, pauseClockUs);
        pauseChange = false;
    }
    if (seekUs >= 0)
        applySeek(seekUs, seekClockUs);
    if (pauseChange)
        applyPause(pause, pauseClockUs);
    lock.lock();
    // A stop may have come in while the commands were applied.
    return !s.m_stopRequested;
}

void PlaybackSession::Runner::applySeek(int64_t targetUs, int64_t atClockUs)
{
    const int64_t duration = decoder.info().durationUs;
    if (duration > 0)
        targetUs = std::min(targetUs, duration);
    decoder.seek(targetUs);
    // Queued frames belong to the old position, and the sink's buffered audio is flushed for the
    // same reason.
    video.clear();
    audio.clear();
    decodeEnded = false;
    if (audioOpen)
        s.m_sink->flush();
    basePosUs = targetUs;
    baseClockUs = atClockUs;
    // When paused, the picture at the new position is shown once.
    showOneFrame = paused;
    s.m_positionUs = targetUs;
    reportPosition(targetUs, true);
}

void PlaybackSession::Runner::applyPause(bool pause, int64_t atClockUs)
{
    if (pause) {
        // Folds played time into the position: base 2,000,000 at clock 10,000,000, paused at
        // 10,500,000, gives 2,500,000; resuming only moves the clock base.
        basePosUs += std::max<int64_t>(0, atClockUs - baseClockUs);
        s.m_positionUs = std::min(basePosUs, endUs > 0 ? endUs : basePosUs);
    } else {
        baseClockUs = atClockUs;
    }
    paused = pause;
    if (audioOpen)
        s.m_sink->setPaused(pause);
}

bool PlaybackSession::Runner::wantMore(int64_t nowUs) const
{
    // Hard limits win over every want below.
    if (decodeEnded || video.size() >= kVideoQueueMax)
        return false;
    const int64_t audioQueuedUs = audio.empty() ? 0 : audio.back().endUs() - audio.front().ptsUs;
    if (audioQueuedUs >= kAudioQueueMaxUs)
        return false;
    const MediaInfo &info = decoder.info();
    // Video keeps kVideoAhead frames queued; otherwise audio is decoded until it reaches the audio
    // lead plus kAudioAheadUs past now.
    if (info.hasVideo && video.size() < kVideoAhead)
        return true;
    const int64_t audioEndUs = audio.empty() ? nowUs : audio.back().endUs();
    return info.hasAudio && audioEndUs < nowUs + kAudioLeadUs + kAudioAheadUs;
}

void PlaybackSession::Runner::decodeOne()
{
    DecodedFrame frame;
    const int ret = decoder.readFrame(frame);
    // EndOfMedia and errors both end decoding; only an error is reported.
    if (ret != MediaDecoder::Ok) {
        if (ret < 0 && s.m_events.error)
            s.m_events.error(QStringLiteral("decoding stopped early"));
        decodeEnded = true;
        return;
    }
    endUs = std::max(endUs, frame.endUs());
    if (frame.kind == DecodedFrame::Video)
        video.push_back(std::move(frame));
    else
        audio.push_back(std::move(frame));
}

void PlaybackSession::Runner::pushDueAudio(int64_t nowUs)
{
    // A block goes to the sink once its time minus the audio lead is reached; the gain is applied
    // to a copy, leaving the queued samples untouched.
    while (!audio.empty() && audio.front().ptsUs - kAudioLeadUs <= nowUs) {
        const DecodedFrame &block = audio.front();
        if (audioOpen) {
            const float gain = s.m_gain.load();
            scaled.resize(block.samples.size());
            std::transform(block.samples.begin(), block.samples.end(), scaled.begin(),
                [gain](int16_t v) { return scaleSample(v, gain); });
            s.m_sink->push(scaled.data(), block.sampleFrames());
        }
        audio.pop_front();
    }
}

void PlaybackSession::Runner::presentDueVideo(int64_t nowUs)
{
    // A frame whose successor is already due is never shown: late frames are skipped, the
    // clock is not held back for them.
    while (video.size() >= 2 && video[1].ptsUs <= nowUs)
        video.pop_front();
    // The front frame is not yet due.
    if (video.empty() || video.front().ptsUs > nowUs)
        return;
    const DecodedFrame &frame = video.front();
    if (s.m_events.videoFrame)
        s.m_events.videoFrame(frame.image, frame.ptsUs);
    // After a seek, a frame starting just before the target reports the target instead: seeking to
    // 10 s, a frame at 9.98 s reports 10 s.
    reportPosition(std::max(basePosUs, frame.ptsUs), true);
    video.pop_front();
}

// While paused after a seek: show the frame at the new position once.
bool PlaybackSession::Runner::presentPausedFrame()
{
    // Audio decoded on the way is queued; the frame stays queued, so it is handed out again once
    // playing resumes.
    while (!decodeEnded && video.empty())
        decodeOne();
    showOneFrame = false;
    if (video.empty())
        return false;
    if (s.m_events.videoFrame)
        s.m_events.videoFrame(video.front().image, video.front().ptsUs);
    return true;
}

void PlaybackSession::Runner::reportPosition(int64_t posUs, bool force)
{
    // Unforced reports are at least kPositionStepUs apart: after 1,000,000, 1,050,000 is dropped
    // and 1,100,000 sent.
    if (!force && lastReportedUs >= 0 && posUs - lastReportedUs < kPositionStepUs)
        return;
    lastReportedUs = posUs;
    if (s.m_events.position)
        s.m_events.position(posUs);
}

int64_t PlaybackSession::Runner::nextDueUs(int64_t nowUs) const
{
    // The earliest of the next audio push, the next video frame and, once all is drained, the end,
    // capped at kMaxWaitUs from now.
    int64_t due = nowUs + kMaxWaitUs;
    if (!audio.empty())
        due = std::min(due, audio.front().ptsUs - kAudioLeadUs);
    if (!video.empty())
        due = std::min(due, video.front().ptsUs);
    if (decodeEnded && video.empty() && audio.empty())
        due = std::min(due, endUs);
    return due;
}
