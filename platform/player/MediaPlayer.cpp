/*
 * Drives playback from the GUI thread by owning at most one PlaybackSession at a time, built in
 * startSession from the current file, position, size limit and gain, and torn down in endSession.
 * Reports from the session's thread come back as queued calls tagged with a generation number;
 * endSession bumps that number, so a report of the old session still in the queue does nothing.
 * Video frames take their own path: deliverFrame keeps only the newest picture under a mutex and
 * has at most one presentPendingFrame queued at a time. The state, position and duration stored
 * here are what play() and setPosition() work from while no session exists.
 */
#include "MediaPlayer.h"

#include "AoAudioSink.h"
#include "MediaDecoder.h"
#include "PlaybackSession.h"
#include "PlayerClock.h"
#include "VideoOutputWidget.h"

#include <QDebug>

#include <algorithm>

// Defaults are a steady clock and a sink factory making AoAudioSink; both can be replaced before
// the next play().
MediaPlayer::MediaPlayer(QObject *parent)
    : QObject(parent)
    , m_clock(std::make_shared<SteadyPlayerClock>())
    , m_sinkFactory([] { return std::make_unique<AoAudioSink>(); })
{ }

MediaPlayer::~MediaPlayer()
{
    endSession();
}

void MediaPlayer::setClock(std::shared_ptr<IPlayerClock> clock)
{
    // A null clock is ignored, so m_clock stays non-null for the sessions that read it.
    if (clock)
        m_clock = std::move(clock);
}

void MediaPlayer::setAudioSinkFactory(AudioSinkFactory factory)
{
    // An empty factory is allowed: startSession then hands the session a null sink.
    m_sinkFactory = std::move(factory);
}

void MediaPlayer::setRenderer(VideoOutputWidget *renderer)
{
    m_renderer = renderer;
}

void MediaPlayer::setFile(const QString &path)
{
    // A new path clears the loaded flag and duration but leaves a running session alone; play()
    // sees the change through m_sessionFile.
    if (path == m_file)
        return;
    m_file = path;
    m_loaded = false;
    m_durationMs = 0;
    setStatus(NoMedia);
}

bool MediaPlayer::load()
{
    // A throwaway decoder opened on this thread only to read the duration; success takes the same
    // path as a session's loaded report.
    MediaDecoder probe;
    if (m_file.isEmpty() || probe.open(m_file) != MediaDecoder::Ok) {
        setStatus(InvalidMedia);
        emit error(QStringLiteral("cannot open %1").arg(m_file));
        return false;
    }
    onSessionLoaded(probe.info().durationUs / 1000);
    return true;
}

void MediaPlayer::play()
{
    // A new file given while another plays: play() means the new one.
    if (m_session && m_sessionFile != m_file)
        stop();
    // Paused resumes rather than restarting; already playing does nothing.
    if (m_state == PausedState) {
        pause(false);
        return;
    }
    if (m_state == PlayingState)
        return;
    if (m_file.isEmpty()) {
        qWarning() << "MediaPlayer::play"
                   << "no file";
        emit error(QStringLiteral("no file"));
        return;
    }
    startSession();
}

void MediaPlayer::play(const QString &path)
{
    // Stopping only for a different path lets play(samePath) resume a paused file instead of
    // restarting it.
    if (path != m_file)
        stop();
    setFile(path);
    play();
}

void MediaPlayer::pause(bool paused)
{
    // m_session is non-null whenever the state is not StoppedState: startSession sets both, and
    // every path that ends a session also sets StoppedState.
    if (m_state == StoppedState || (m_state == PausedState) == paused)
        return;
    m_session->setPaused(paused);
    m_state = paused ? PausedState : PlayingState;
    emit this->paused(paused);
}

void MediaPlayer::stop()
{
    // Stopping drops the remembered position, so the next play() starts from 0.
    if (m_state == StoppedState)
        return;
    endSession();
    m_state = StoppedState;
    m_positionMs = 0;
    emit stopped();
}

void MediaPlayer::setPosition(qint64 ms)
{
    // For example, -500 becomes 0, and 90000 with a 60000 duration becomes 60000; without a known
    // duration (0) only the lower bound applies.
    ms = std::max<qint64>(0, ms);
    if (m_durationMs > 0)
        ms = std::min(ms, m_durationMs);
    m_positionMs = ms;
    if (m_session)
        m_session->seek(ms * 1000);
}

qint64 MediaPlayer::position() const
{
    return m_session ? m_session->positionUs() / 1000 : m_positionMs;
}

void MediaPlayer::setVolume(qreal volume)
{
    volume = std::clamp<qreal>(volume, 0.0, 1.0);
    // Both sides are shifted by 1 because qFuzzyCompare cannot match against 0; this way 0 equals
    // 0.
    if (qFuzzyCompare(volume + 1.0, m_volume + 1.0))
        return;
    m_volume = volume;
    if (m_session)
        m_session->setGain(gain());
    emit volumeChanged(volume);
}

void MediaPlayer::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    if (m_session)
        m_session->setGain(gain());
    emit muteChanged(muted);
}

float MediaPlayer::gain() const
{
    // Muting leaves m_volume untouched, so unmuting brings back the earlier level.
    return m_muted ? 0.0f : float(m_volume);
}

void MediaPlayer::setStatus(MediaStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit mediaStatusChanged(status);
}

void MediaPlayer::startSession()
{
    // Ending first keeps one session at a time; the increment gives the new session's reports a
    // number the old ones cannot match.
    endSession();
    const quint64 generation = ++m_generation;
    // Reports cross to the GUI thread; those of an ended session are dropped.
    auto post = [this, generation](auto handler) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, handler] {
                // Checked on the GUI thread when the call runs, not when it was posted.
                if (generation == m_generation)
                    handler();
            },
            Qt::QueuedConnection);
    };
    PlaybackEvents events;
    events.loaded = [this, post](const MediaInfo &info) {
        const qint64 ms = info.durationUs / 1000;
        post([this, ms] { onSessionLoaded(ms); });
    };
    events.started = [this, post] { post([this] { onSessionStarted(); }); };
    // Frames skip post and its generation check; they go through deliverFrame's coalescing
    // instead.
    events.videoFrame = [this](const QImage &frame, int64_t) { deliverFrame(frame); };
    events.position = [this, post](int64_t us) { post([this, us] { onSessionPosition(us / 1000); }); };
    // error only tells the user and the session plays on; openFailed ends the session and marks
    // the media invalid.
    events.error = [this, post](const QString &message) { post([this, message] { emit error(message); }); };
    events.openFailed = [this, post](const QString &message) { post([this, message] { onSessionError(message); }); };
    events.finished = [this, post] { post([this] { onSessionFinished(); }); };

    PlaybackSession::Options options;
    options.path = m_file;
    // Remembered so play() can tell when setFile() changed the file under a running session.
    m_sessionFile = m_file;
    options.startUs = m_positionMs * 1000;
    options.maxVideoSize = m_maxVideoSize;
    options.gain = gain();
    // With a null sink the session plays video and drops its audio.
    std::unique_ptr<IAudioSink> sink = m_sinkFactory ? m_sinkFactory() : nullptr;
    m_session = std::make_unique<PlaybackSession>(options, m_clock, std::move(sink), std::move(events));
    m_state = PlayingState;
    m_session->start();
}

void MediaPlayer::endSession()
{
    if (!m_session)
        return;
    // PlaybackSession::stop joins the playback thread, so no callback runs from it after the
    // reset; the generation bump then voids reports still queued.
    m_session->stop();
    m_session.reset();
    ++m_generation;
}

void MediaPlayer::onSessionLoaded(qint64 durationMs)
{
    m_durationMs = durationMs;
    m_loaded = true;
    setStatus(LoadedMedia);
    emit loaded();
}

void MediaPlayer::onSessionStarted()
{
    emit started();
}

void MediaPlayer::onSessionPosition(qint64 ms)
{
    m_positionMs = ms;
    emit positionChanged(ms);
}

void MediaPlayer::onSessionError(const QString &message)
{
    qWarning() << "MediaPlayer::play" << message;
    // Reached when the session could not open the file.
    endSession();
    m_state = StoppedState;
    m_positionMs = 0;
    setStatus(InvalidMedia);
    emit error(message);
}

void MediaPlayer::onSessionFinished()
{
    // Playing through to the end leaves the position at 0, like stop().
    endSession();
    m_state = StoppedState;
    m_positionMs = 0;
    setStatus(EndOfMedia);
    emit stopped();
}

// Playback thread: keeps only the newest frame, so a busy GUI never piles frames up.
void MediaPlayer::deliverFrame(const QImage &frame)
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_pendingFrame = frame;
    // A present is already queued: the newer frame just replaces the pending one.
    if (m_framePosted)
        return;
    m_framePosted = true;
    QMetaObject::invokeMethod(
        this, [this] { presentPendingFrame(); }, Qt::QueuedConnection);
}

void MediaPlayer::presentPendingFrame()
{
    QImage frame;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        frame = std::move(m_pendingFrame);
        m_pendingFrame = QImage();
        // Cleared under the lock, so the next deliverFrame posts again.
        m_framePosted = false;
    }
    // m_renderer is a QPointer and reads null once the widget is gone.
    if (m_renderer && !frame.isNull())
        m_renderer->setFrame(frame);
}
