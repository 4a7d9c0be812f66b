#pragma once

#include "IScreenAPI.h"

#include <atomic>
#include <cstdint>

class KsSnapshot;
class KsVideoPipe;

// Screen frame sink: on the screen library's capture thread, converts each BGRA frame to
// I420 into a free record of the screen queue, marks it with the time it was taken and queues
// it for the encoder.
class KsScreenData : public IScreenAPI::ICallBack
{
public:
    // Screen frames come at the screen library's default rate.
    static constexpr double kFrameRate = 25.0;

    KsScreenData(KsVideoPipe &pipe, IScreenAPI *screen, KsSnapshot &snapshot);

    void ScreenData_Arrive(const ScreenFrameInfo *info, const unsigned char *pixels) override;

    // Counters to 0, stale records back to the free list, enabled.
    void start();
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Whether this sink serves the snapshot requests (the screen is the snapshot source).
    void setSnapshotSource(bool on) { m_snapshotSource = on; }
    int64_t framesSent() const { return m_framesSent; }

private:
    void snapshot(const ScreenFrameInfo &info, const unsigned char *pixels, int64_t index);

    KsVideoPipe &m_pipe;
    IScreenAPI *m_screen;
    KsSnapshot &m_snapshot;
    std::atomic<bool> m_enabled { false };
    std::atomic<bool> m_snapshotSource { true };
    int64_t m_framesSent = 0;
    int64_t m_callbacks = 0;
};
