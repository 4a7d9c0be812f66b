#pragma once

#include "CPoolQueue.h"
#include "IKsModuleCamera.h"

#include <atomic>
#include <memory>

class CManualResetEvent;
class IKsModulePoolMgr;
class IKsMediaTime;

// What the video module shares with its sinks and threads: the one stop event, the three
// frame queues, the borrowed pool and clock, the callback and the error-once rule.
class KsVideoPipe
{
public:
    static constexpr int kQueueCapacity = 5;

    KsVideoPipe();
    ~KsVideoPipe();
    KsVideoPipe(const KsVideoPipe &) = delete;
    KsVideoPipe &operator=(const KsVideoPipe &) = delete;

    CManualResetEvent &stopEvent() { return *m_stopEvent; }
    CPoolQueue screenQueue;
    CPoolQueue cameraQueue;
    CPoolQueue displayQueue;

    std::atomic<IKsModulePoolMgr *> pool { nullptr };
    std::atomic<IKsMediaTime *> clock { nullptr };
    std::atomic<IKsModuleCamera::ICallBack *> callback { nullptr };
    std::atomic<int> maxDurationSec { 60 };
    std::atomic<int> cameraSerial { 0 };
    std::atomic<int> encodedSerial { 0 };
    // Camera records of the recording put into the display queue, and those the display
    // thread has passed on: equal once every such record reached the encoder's queue.
    std::atomic<uint64_t> encodeRecordsQueued { 0 };
    std::atomic<uint64_t> encodeRecordsPassed { 0 };
    // Samples of the recording that reached the camera sink, and those of them it gave up
    // (for newer ones, or with every record still on its way to the encoder): the rest are
    // the recording's frames.
    std::atomic<uint64_t> cameraFramesOfRecording { 0 };
    std::atomic<uint64_t> cameraFramesGivenUp { 0 };
    // Pictures of the recording the encoder dropped because their frame slot was taken.
    std::atomic<uint64_t> picturesDropped { 0 };

    // Delivers an asynchronous failure, at most once until clearError().
    void reportError(int code, const char *text);
    void clearError() { m_errorReported = false; }
    bool errorReported() const { return m_errorReported; }
    void reportStopped();
    // The recording clock in ms; 0 without a clock.
    int64_t clockMs() const;
    // When a frame with this index is taken, in ms: the recording clock's time, or without
    // a clock the frame's place at its rate.
    int64_t takenMs(int64_t index, double frameRate) const;

private:
    std::shared_ptr<CManualResetEvent> m_stopEvent;
    std::atomic<bool> m_errorReported { false };
};
