// The pump thread's half of KsFsPlayer: choosing, fetching, pacing and reporting each cycle.
#include "KsFsPlayer.h"

#include "BlankFrames.h"
#include "FrameHandover.h"
#include "IKsAudioFrame.h"
#include "IKsFrameSource.h"
#include "IKsPaceTimer.h"
#include "IKsVideoFrame.h"

#include <QDebug>

#include <algorithm>

// Pacing and fallback state for one run of pumpLoop. Only the pump thread touches it, so it needs
// no lock.
struct KsFsPlayer::PumpState
{
    int i = 0; // frames since the pace timer was last started
    int64_t lastGood = 0; // position of the last successful fetch, microseconds
    bool skip = false; // leaves out the next picture fetch
    // firstCycle and waited keep the position from moving on the first frame, so playback shows
    // the start position itself unless that first frame came after a wake from pause.
    bool firstCycle = true;
    bool waited = false;
};

namespace {
// The pump runs ahead of the timer by 30 ms more per frame, up to this, so that the render
// thread always has the next picture and the sound device never runs dry.
constexpr int kMaxLeadMs = 120;
constexpr int kLeadStepMs = 30;
// Later than this the timer starts over rather than rushing to catch up.
constexpr int kRestartLatenessMs = 200;
} // namespace

// Each cycle chooses its kind under the lock and moves the position on for normal cycles. It then
// fetches, sleeps until the frame is due, and hands the frames to the render thread through
// m_frames with a signal. Last it settles the end of media and reports progress. Only an Exit
// cycle leaves the loop.
void KsFsPlayer::pumpLoop()
{
    qInfo() << "KsFsPlayer::thPumpRender"
            << " start! ";
    PumpState state;
    m_timer->restart();
    for (;;) {
        const Cycle cycle = chooseCycle(state);
        if (cycle == Cycle::Exit)
            break;
        ++state.i;
        if (cycle == Cycle::Normal && !(state.firstCycle && !state.waited))
            m_positionUs += int64_t(m_frameMs) * 1000;
        state.firstCycle = false;

        std::shared_ptr<IKsAudioFrame> audio;
        std::shared_ptr<IKsVideoFrame> video;
        const bool failed = !fetch(cycle, state, audio, video);
        pace(state);
        // Volume is applied here on the pump thread, so the render thread receives the scaled
        // copy.
        m_frames->put({ applyVolume(std::move(audio), m_volume), std::move(video) });
        emit sigRenderFrame();

        const bool finished = checkEnd(failed, state);
        // The callback is loaded once, so both calls below use the same pointer even if
        // setCallBack runs meanwhile.
        ICallBack *callback = m_callback;
        if (callback)
            callback->onProgress(int(m_positionUs / 1000));
        if (finished) {
            qInfo() << "FsPlayer_report _Play_Finished!" << ++m_finishedCount;
            if (callback)
                callback->onStoped();
        }
    }
    qInfo() << "player-pump  exit";
}

// The order is exit, then repaint, then a pending seek, then normal play. While paused the thread
// blocks on m_wake. After any wake the timer and frame count restart so that time spent paused is
// not read as lateness. waited then lets one Normal cycle through even if still paused.
KsFsPlayer::Cycle KsFsPlayer::chooseCycle(PumpState &state)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    state.waited = false;
    for (;;) {
        if (m_exit)
            return Cycle::Exit;
        if (m_repaintRequested) {
            m_repaintRequested = false;
            state.skip = false;
            return Cycle::Repaint;
        }
        if (m_seekMs >= 0) {
            qInfo() << "seek-pos " << m_seekMs;
            // m_seekMs of -1 means no seek is pending. The target is stored in microseconds.
            m_positionUs = m_seekMs * 1000;
            m_seekMs = -1;
            m_paused = !m_playAfterSeek;
            state.skip = false;
            return Cycle::Seek;
        }
        if (!m_paused || state.waited)
            return Cycle::Normal;
        state.skip = false;
        m_wake.wait(lock);
        m_timer->restart();
        state.i = 0;
        state.waited = true;
    }
}

// With no source, a blank picture stands in and the fetch counts as good. A pending skip leaves
// the picture null. Sound is fetched only on Normal cycles and covers one frame's duration from
// the position. A missing picture at position zero, or from a source of zero duration, is replaced
// by a blank one.
bool KsFsPlayer::fetch(
    Cycle cycle, PumpState &state, std::shared_ptr<IKsAudioFrame> &audio, std::shared_ptr<IKsVideoFrame> &video)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_source) {
        m_blank->blankVideo(video);
        if (state.skip)
            video.reset();
        return true;
    }
    bool ok = true;
    const int64_t position = m_positionUs;
    if (!state.skip) {
        if (m_source->getVideoFrame(position, video) < 0 || !video) {
            ok = false;
            video.reset();
            if (position == 0 || m_source->getDuration() == 0)
                m_blank->blankVideo(video);
        } else {
            state.lastGood = position;
        }
    }
    if (cycle == Cycle::Normal) {
        if (m_source->getAudioFrame(position, int64_t(m_frameMs) * 1000, audio) < 0) {
            ok = false;
            audio.reset();
        } else {
            state.lastGood = position;
        }
    }
    return ok;
}

// Frame i is due at d*i minus a lead of 30 ms per frame, capped at 120. For example, with d=40,
// i=3 and 20 ms elapsed: 120-90-20 gives a 10 ms sleep. A cycle already marked to skip does not
// sleep.
void KsFsPlayer::pace(PumpState &state)
{
    const int d = m_frameMs;
    const int64_t wait = int64_t(d) * state.i - std::min(kLeadStepMs * state.i, kMaxLeadMs) - m_timer->elapsedMs();
    if (wait > 0 && !state.skip)
        m_timer->sleepMs(wait);
    // Later than a quarter frame (10 ms at d=40, by integer division) drops the next picture fetch
    // to catch up.
    state.skip = wait < -(d / 4);
    if (wait < -kRestartLatenessMs) {
        m_timer->restart();
        state.i = 0;
    }
}

// Pauses when there is no source or the fetch failed. At or past the duration, the position is
// clamped to the last good one, at most the duration, and finished is true if that is positive.
// Before the duration, a failure past zero also counts as finished.
bool KsFsPlayer::checkEnd(bool failed, PumpState &state)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_source || failed)
        m_paused = true;
    if (!m_source)
        return false;
    bool finished = false;
    const uint64_t duration = uint64_t(m_source->getDuration());
    int64_t position = m_positionUs;
    if (uint64_t(position) < duration) {
        if (failed && position > 0) {
            finished = true;
            position = state.lastGood;
        }
    } else {
        position = std::min<int64_t>(state.lastGood, int64_t(duration));
        m_paused = true;
        finished = position > 0;
    }
    // A failure anywhere but position zero falls back to the last good position.
    if (failed && position != 0)
        position = state.lastGood;
    m_positionUs = position;
    return finished;
}
