/*
 * Holds the scaler's state: the cached libswscale context with the parameters it was built for,
 * and the requested and active outputs passed from setOutput to scale.
 */
#pragma once

#include "IKsVideoScaler.h"

#include <atomic>

struct SwsContext;

class KsVideoScaler : public IKsVideoScaler
{
public:
    KsVideoScaler();
    ~KsVideoScaler() override;
    KsVideoScaler(const KsVideoScaler &) = delete;
    KsVideoScaler &operator=(const KsVideoScaler &) = delete;

    int setOutput(const VideoScalerOutput *output) override;
    int scale(IKsVideoFrame *source, std::shared_ptr<IKsVideoFrame> &out) override;

private:
    struct Params
    {
        /* A chroma of -1 matches no real code, so a fresh Params compares unequal to any frame's. */
        int srcChroma = -1, srcWidth = 0, srcHeight = 0;
        int dstChroma = -1, dstWidth = 0, dstHeight = 0;
        bool operator==(const Params &o) const;
    };
    void takeRequest();

    SwsContext *m_context = nullptr;
    Params m_contextParams;
    /* Written by setOutput under m_requestLock; takeRequest copies it into m_active. */
    VideoScalerOutput m_requested;
    std::atomic_flag m_requestLock = ATOMIC_FLAG_INIT;
    std::atomic<int> m_changes { 0 };
    VideoScalerOutput m_active;
};
