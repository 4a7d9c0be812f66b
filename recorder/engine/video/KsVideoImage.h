#pragma once

#include <QImage>
#include <QSize>

#include <atomic>
#include <mutex>

struct KsFrameRecord;
struct SwsContext;

// Converts I420 frame records to ARGB32 images through libswscale, re-creating the scaling
// context only when the source or output size changes.
class KsVideoImage
{
public:
    KsVideoImage() = default;
    ~KsVideoImage();
    KsVideoImage(const KsVideoImage &) = delete;
    KsVideoImage &operator=(const KsVideoImage &) = delete;

    // 0 x 0: the source size. Picked up at the next conversion.
    void setOutputSize(const QSize &size);
    // Lines written; -10 when no context can be made, -21 without one.
    int convert(const KsFrameRecord &record, QImage *image);

private:
    std::mutex m_sizeLock;
    QSize m_outputSize;
    SwsContext *m_sws = nullptr;
    int m_srcWidth = 0;
    int m_srcHeight = 0;
    QSize m_ctxOutput;
};
