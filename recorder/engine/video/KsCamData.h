#pragma once

#include "IKsYUVDataCallBack.h"
#include "KsCameraFrame.h"
#include "KsVideoImage.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class IKsBooth;
class KsSnapshot;
class KsVideoPipe;

// Camera frame sink: on the camera's streaming thread, converts each sample to I420 into a
// camera record (never waiting: a full queue gives up its oldest waiting frame), stamps the
// frames of the recording, copies the picture for the user interface and queues the record
// for the display thread.
class KsCamData : public IKsYUVDataCallBack
{
public:
    static constexpr uint32_t kMjpg = 0x47504A4D;
    // Base changes logged per recording.
    static constexpr int kMaxBaseLogs = 6;

    KsCamData(KsVideoPipe &pipe, IKsBooth *booth, KsSnapshot &snapshot);

    void onYUVData(const uchar *data, int length) override;

    // Counters and base to 0.
    void reset();
    // Recording on: counters reset, frames are marked for the encoder.
    void startRecording();
    // No frame is marked for the encoder from now on; returns once a sample being converted
    // has been queued.
    void stopRecording();
    void setPaused(bool paused);
    // While set, a full camera queue drops the sample instead of giving up a waiting frame
    // of the recording's tail.
    void setDraining(bool draining) { m_draining = draining; }
    void setSnapshotSource(bool on) { m_snapshotSource = on; }

    KsCameraFrame lastFrame() const;
    int serial() const { return m_serial; }
    int64_t framesCounted() const { return m_counted; }
    int64_t base() const { return m_base; }

private:
    struct KsFrameRecord *takeRecord();
    bool fill(struct KsFrameRecord *record, const uchar *data, int length);
    void snapshot(const struct KsFrameRecord &record, const uchar *data, int length, uint32_t fourcc);
    void stamp(struct KsFrameRecord &record);

    KsVideoPipe &m_pipe;
    IKsBooth *m_booth;
    KsSnapshot &m_snapshot;
    // Held for one sample; the recording flag changes under it, so a stop knows no marked
    // frame is still on its way into the display queue.
    std::mutex m_sampleLock;
    std::atomic<int> m_serial { 0 };
    std::atomic<int64_t> m_counted { 0 };
    std::atomic<int64_t> m_base { 0 };
    int m_baseLogs = 0;
    bool m_recording = false;
    bool m_paused = false;
    std::atomic<bool> m_draining { false };
    std::atomic<bool> m_snapshotSource { false };
    mutable std::mutex m_lastLock;
    KsCameraFrame m_last;
    KsVideoImage m_image;
};
