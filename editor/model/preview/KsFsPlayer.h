#pragma once

#include "IKsFsPlayer.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class AVRenderImp;
class BlankFrames;
class FrameHandover;
class IKsAudioFrame;
class IKsPaceTimer;
class IKsVideoFrame;
class KsThrdPump;

// The preview player: the caller steers it, a pump thread fetches one picture and one slice
// of sound per period and paces them, a render thread shows and plays them.
class KsFsPlayer : public QObject, public IKsFsPlayer
{
    Q_OBJECT
public:
    KsFsPlayer();
    ~KsFsPlayer() override;

    int setCallBack(ICallBack *callback) override;
    int start() override;
    int setPause(bool pause) override;
    bool isPaused() override;
    int stop() override;
    int seek(int64_t positionMs, bool play) override;
    int setVolume(int percent) override;
    int setFrameDuration(unsigned milliseconds) override;
    void repaint() override;
    void release() override;
    int setRenderWindow(void *window) override;
    int setFrameSource(std::shared_ptr<IKsFrameSource> source) override;
    int setRenders(std::shared_ptr<IKsAudioRender> audio, std::shared_ptr<IKsVideoRender> video) override;

    // Before start: the timer the pump paces against.
    void setPaceTimer(std::unique_ptr<IKsPaceTimer> timer);
    int frameDuration() const { return m_frameMs; }
    int64_t positionUs() const { return m_positionUs; }
    // The render object, made once on the first complete set-up; null before.
    AVRenderImp *renderObject() const { return m_render.get(); }

    // The scaled copy of a 16-bit frame (the frame itself when nothing changes).
    static std::shared_ptr<IKsAudioFrame> applyVolume(std::shared_ptr<IKsAudioFrame> frame, int percent);

    // Pump thread.
    void pumpLoop();

signals:
    void sigRenderInit();
    // One more set of frames waits in the hand-over.
    void sigRenderFrame();
    void sigExitRender();
    void sigRepaint();

private:
    enum class Cycle { Normal, Repaint, Seek, Exit };
    struct PumpState;

    void doInit();
    void makeRenderObject();
    void endRenderThread();
    // Render thread, as its last act.
    void markRenderEnded();
    Cycle chooseCycle(PumpState &state);
    bool fetch(
        Cycle cycle, PumpState &state, std::shared_ptr<IKsAudioFrame> &audio, std::shared_ptr<IKsVideoFrame> &video);
    void pace(PumpState &state);
    bool checkEnd(bool failed, PumpState &state);

    std::shared_ptr<IKsFrameSource> m_source;
    std::shared_ptr<IKsAudioRender> m_audioRender;
    std::shared_ptr<IKsVideoRender> m_videoRender;
    void *m_window = nullptr;
    std::atomic<ICallBack *> m_callback { nullptr };

    bool m_setUp = false;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_paused { true };
    bool m_exit = false;
    bool m_repaintRequested = false;
    int64_t m_seekMs = -1;
    bool m_playAfterSeek = false;
    std::atomic<int> m_volume { 100 };
    std::atomic<int> m_frameMs { 40 };
    std::atomic<int64_t> m_positionUs { 0 };
    int m_finishedCount = 0;

    std::shared_ptr<FrameHandover> m_frames;
    std::unique_ptr<AVRenderImp> m_render;
    std::unique_ptr<KsThrdPump> m_pump;
    QThread m_renderThread;
    // Set by the render thread as it ends and read after waiting for it: QThread::wait on a thread
    // that has already ended orders nothing the thread sanitizer can see, and the render object and
    // the hand-over the thread wrote to are freed right after.
    std::atomic<bool> m_renderEnded { false };
    // Standard rather than Qt's: the thread sanitizer sees these, not QMutex's futex when it
    // is contended, which made the pump's reads of m_exit look unordered with stop().
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<BlankFrames> m_blank;
    std::unique_ptr<IKsPaceTimer> m_timer;
};
