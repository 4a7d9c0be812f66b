#pragma once

#include <QImage>

class IKsVideoFrame;
class QSize;

// The picture scaled to size as a 32-bit RGB image, or a null image when it cannot be made.
QImage thumbnailFromFrame(IKsVideoFrame *frame, const QSize &size);
