/*
 * Makes a thumbnail by converting the frame to RGB32 at the requested size with a one-off scaler.
 * It then copies the rows into a QImage of that size.
 */
#include "KsThumbnailImage.h"

#include "IKsVideoFrame.h"
#include "KsVideoScaler.h"

#include <QSize>

#include <cstring>

QImage thumbnailFromFrame(IKsVideoFrame *frame, const QSize &size)
{
    if (!frame || !frame->data[0] || size.isEmpty())
        return QImage();
    KsVideoScaler scaler;
    const VideoScalerOutput output { KsChromaRGB32, size.width(), size.height() };
    scaler.setOutput(&output);
    std::shared_ptr<IKsVideoFrame> scaled;
    // The scaler returns sws_scale's output height, so zero or a negative code means nothing was
    // converted.
    if (scaler.scale(frame, scaled) <= 0 || !scaled || !scaled->data[0])
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    // Row by row: the scaled picture's rows are padded to its line size.
    const size_t rowBytes = size_t(size.width()) * 4;
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(y), scaled->data[0] + ptrdiff_t(y) * scaled->linesize[0], rowBytes);
    return image;
}
