/*
 * Turns I420 frame records into ARGB32 QImages with libswscale. The output size is shared with
 * other threads under m_sizeLock. The scaling context and the sizes it was built for are kept by
 * convert alone.
 */
#include "KsVideoImage.h"

#include "KsFrameRecord.h"

extern "C" {
#include <libswscale/swscale.h>
}

KsVideoImage::~KsVideoImage()
{
    sws_freeContext(m_sws);
}

void KsVideoImage::setOutputSize(const QSize &size)
{
    std::lock_guard<std::mutex> guard(m_sizeLock);
    m_outputSize = size;
}

int KsVideoImage::convert(const KsFrameRecord &record, QImage *image)
{
    if (!image || record.format != KsFrameRecord::I420 || record.width <= 0 || record.height <= 0)
        return -21;
    QSize out;
    {
        std::lock_guard<std::mutex> guard(m_sizeLock);
        out = m_outputSize;
    }
    if (out.isEmpty())
        out = QSize(record.width, record.height);
    if (!m_sws || m_srcWidth != record.width || m_srcHeight != record.height || m_ctxOutput != out) {
        sws_freeContext(m_sws);
        m_sws = sws_getContext(record.width, record.height, AV_PIX_FMT_YUV420P, out.width(), out.height(),
            AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_sws)
            return -10;
        m_srcWidth = record.width;
        m_srcHeight = record.height;
        m_ctxOutput = out;
    }
    // The caller's image is reused while its size and format match; otherwise it is replaced.
    if (image->size() != out || image->format() != QImage::Format_ARGB32)
        *image = QImage(out, QImage::Format_ARGB32);
    if (image->isNull())
        return -10;
    const int w = record.width;
    const int h = record.height;
    const uint8_t *y = record.payload.data + record.payload.readOffset;
    // The three planes lie one after another. For 640 x 480, U starts 307200 bytes after Y and V
    // starts 76800 bytes after U, with 320-byte chroma lines.
    const uint8_t *const src[3] = { y, y + w * h, y + w * h + (w / 2) * (h / 2) };
    const int srcStride[3] = { w, w / 2, w / 2 };
    uint8_t *const dst[1] = { image->bits() };
    const int dstStride[1] = { int(image->bytesPerLine()) };
    // sws_scale takes all h source lines in one call and returns the number of output lines
    // written.
    return sws_scale(m_sws, src, srcStride, 0, h, dst, dstStride);
}
