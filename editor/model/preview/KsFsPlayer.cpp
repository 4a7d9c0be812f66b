/*
 * Drives preview playback across three threads: the caller's, a KsThrdPump thread, and a render
 * thread that hosts the AVRenderImp. doInit builds the render object once a window and both
 * renders are set, and starts the render thread. start then launches the pump. pause, seek, stop
 * and repaint change fields under m_mutex and notify m_wake. The render object takes frames from
 * the shared FrameHandover on each queued sigRenderFrame. The destructor stops the pump before
 * ending the render thread.
 */
#include "KsFsPlayer.h"

#include "AVRenderImp.h"
#include "BlankFrames.h"
#include "FrameHandover.h"
#include "IKsAudioFrame.h"
#include "IKsAudioRender.h"
#include "IKsFrameSource.h"
#include "IKsVideoFrame.h"
#include "IKsVideoRender.h"
#include "KsPcmFrame.h"
#include "KsThrdPump.h"
#include "SteadyPaceTimer.h"

#include <QDebug>

#include <algorithm>

IKsFsPlayer *IKsFsPlayer::create()
{
    return new KsFsPlayer;
}

KsFsPlayer::KsFsPlayer()
    : m_frames(std::make_shared<FrameHandover>())
    , m_pump(std::make_unique<KsThrdPump>())
    , m_blank(std::make_unique<BlankFrames>())
    , m_timer(std::make_unique<SteadyPaceTimer>())
{
    m_pump->setPlayer(this);
    m_renderThread.setObjectName(QStringLiteral("KsFsPlayerRndr"));
}

KsFsPlayer::~KsFsPlayer()
{
    stop();
    endRenderThread();
    m_render.reset();
}

int KsFsPlayer::setCallBack(ICallBack *callback)
{
    m_callback = callback;
    return 0;
}

int KsFsPlayer::start()
{
    // Returns -1 until doInit has seen a window and both renders, and 1 when already running.
    if (!m_setUp)
        return -1;
    if (m_running)
        return 1;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Cleared under the lock before the pump starts, so a previous stop's exit flag does not
        // end the new run at once.
        m_exit = false;
        m_paused = false;
    }
    m_pump->start(QThread::InheritPriority);
    m_running = true;
    return 0;
}

int KsFsPlayer::setPause(bool pause)
{
    if (!m_running)
        return 1;
    std::unique_lock<std::mutex> lock(m_mutex);
    // A seek the pump has not taken yet decides the pause it leaves: it is the state to change.
    // The seek keeps its position and takes the new pause, so neither request is lost.
    const bool seekPending = m_seekMs >= 0;
    // Example: a pending seek was asked to play, and setPause(true) arrives. The effective state
    // !m_playAfterSeek is false, which differs from true, so m_paused becomes true and the seek
    // now leaves playback paused. Returns 1 when nothing would change.
    if ((seekPending ? !m_playAfterSeek : m_paused.load()) == pause)
        return 1;
    m_paused = pause;
    if (seekPending)
        m_playAfterSeek = !pause;
    // Only a resume needs a wake; a pause takes effect without one.
    if (!pause)
        m_wake.notify_all();
    return 0;
}

bool KsFsPlayer::isPaused()
{
    return m_paused;
}

int KsFsPlayer::stop()
{
    if (!m_running)
        return 0;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_exit = true;
        m_wake.notify_all();
    }
    // Blocks until the pump thread returns; only then are the position and running flag reset.
    m_pump->wait();
    m_positionUs = 0;
    m_running = false;
    return 0;
}

int KsFsPlayer::seek(int64_t positionMs, bool play)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_seekMs = positionMs;
    m_playAfterSeek = play;
    m_wake.notify_all();
    return 0;
}

int KsFsPlayer::setVolume(int percent)
{
    m_volume = std::clamp(percent, 0, 100);
    return 0;
}

int KsFsPlayer::setFrameDuration(unsigned milliseconds)
{
    // Returns 1 when the value is unchanged. A value outside 26 to 100 is ignored but still
    // returns 0.
    if (int(milliseconds) == m_frameMs)
        return 1;
    // Below 26 ms a period is shorter than one fetch takes; above 100 ms playback stutters.
    if (milliseconds >= 26 && milliseconds <= 100)
        m_frameMs = int(milliseconds);
    return 0;
}

void KsFsPlayer::repaint()
{
    if (!m_renderThread.isRunning())
        return;
    // The flag is set under the lock only while paused. The repaint signal is emitted in both
    // cases.
    if (m_paused) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_repaintRequested = true;
        m_wake.notify_all();
    }
    emit sigRepaint();
}

void KsFsPlayer::release()
{
    delete this; // the destructor stops the pump and ends the render thread
}

void KsFsPlayer::endRenderThread()
{
    if (!m_renderThread.isRunning())
        return;
    // The signal quits the render thread's event loop. markRenderEnded runs on that thread through
    // the finished connection, and its release store pairs with the acquire below.
    emit sigExitRender();
    m_renderThread.wait();
    if (!m_renderEnded.load(std::memory_order_acquire))
        qWarning() << "KsFsPlayer: the render thread ended without its last act";
}

void KsFsPlayer::markRenderEnded()
{
    m_renderEnded.store(true, std::memory_order_release);
}

int KsFsPlayer::setRenderWindow(void *window)
{
    // The window and the renders are fixed while running; only the frame source may change then.
    if (m_running)
        return -1;
    m_window = window;
    doInit();
    return 0;
}

int KsFsPlayer::setFrameSource(std::shared_ptr<IKsFrameSource> source)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Passing the same source again returns 1 and leaves the position and pause state alone.
    if (source == m_source)
        return 1;
    m_source = std::move(source);
    doInit();
    return 0;
}

int KsFsPlayer::setRenders(std::shared_ptr<IKsAudioRender> audio, std::shared_ptr<IKsVideoRender> video)
{
    if (m_running)
        return -1;
    m_audioRender = std::move(audio);
    m_videoRender = std::move(video);
    doInit();
    return 0;
}

void KsFsPlayer::setPaceTimer(std::unique_ptr<IKsPaceTimer> timer)
{
    if (timer && !m_running)
        m_timer = std::move(timer);
}

void KsFsPlayer::doInit()
{
    qInfo() << "KsFsPlayer::doInit"
            << " thrd_id: " << QThread::currentThreadId();
    const bool complete = m_audioRender && m_videoRender && m_window;
    if (complete && !m_render)
        makeRenderObject();
    m_positionUs = 0;
    // Without a source, playback stays paused.
    if (!m_source)
        m_paused = true;
    m_setUp = complete;
    qInfo() << "KsFsPlayer::doInit"
            << " return OK.";
}

void KsFsPlayer::makeRenderObject()
{
    // Made once: renders or a window given later do not reach it.
    m_render = std::make_unique<AVRenderImp>(m_frames, m_audioRender, m_videoRender, m_window);
    AVRenderImp *render = m_render.get();
    connect(this, &KsFsPlayer::sigRenderInit, render, &AVRenderImp::slotInitialize, Qt::QueuedConnection);
    connect(this, &KsFsPlayer::sigRenderFrame, render, &AVRenderImp::slotRenderFrame, Qt::QueuedConnection);
    connect(this, &KsFsPlayer::sigRepaint, render, &AVRenderImp::slotRepaint, Qt::QueuedConnection);
    connect(this, &KsFsPlayer::sigExitRender, &m_renderThread, &QThread::quit);
    if (!m_renderThread.isRunning()) {
        // Moved before the thread starts, so the queued slots run on the render thread.
        // sigRenderInit is queued, so slotInitialize runs there once the loop begins.
        render->moveToThread(&m_renderThread);
        connect(&m_renderThread, &QThread::finished, this, &KsFsPlayer::markRenderEnded, Qt::DirectConnection);
        m_renderThread.start(QThread::InheritPriority);
        qInfo() << "KsFsPlayer::doInit"
                << "start avholder.";
    }
    emit sigRenderInit();
}

std::shared_ptr<IKsAudioFrame> KsFsPlayer::applyVolume(std::shared_ptr<IKsAudioFrame> frame, int percent)
{
    // A null frame, full volume, sound that is not 16-bit, or an empty buffer comes back
    // unchanged.
    if (!frame || percent == 100)
        return frame;
    AudioFrameFormat format;
    frame->getFormat(&format);
    if (format.bits != 16 || frame->size < 2 || !frame->data)
        return frame;
    // The source may hand the same buffer out again: scale a copy of our own.
    std::shared_ptr<KsPcmFrame> copy = KsPcmFrame::copyOf(*frame);
    // A 16.16 fixed-point gain. At 50 percent the factor is 32768, and a sample of 1000 becomes
    // 32768 * 1000 >> 16 = 500. At 0 percent every sample becomes 0.
    const int32_t factor = percent * 65536 / 100;
    auto *samples = reinterpret_cast<int16_t *>(copy->data);
    const int count = copy->size / 2;
    for (int n = 0; n < count; ++n)
        samples[n] = int16_t((factor * int32_t(samples[n])) >> 16);
    return copy;
}
