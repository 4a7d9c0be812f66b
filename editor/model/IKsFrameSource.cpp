/*
 * Default bodies for the frame-source interface: thumbnails are built only from getVideoFrame and
 * the virtual getDuration, so a subclass gets all three thumbnail calls by supplying those two.
 */
#include "IKsFrameSource.h"

#include "IKsVideoFrame.h"
#include "KsThumbnailImage.h"
#include "KsVideoScaler.h"

#include <QImage>
#include <QSize>
#include <QVector>

namespace {
// Sources shorter than this have no picture worth a thumbnail row.
constexpr int64_t kMinThumbnailDurationUs = 100;
} // namespace

int64_t IKsFrameSource::getDuration()
{
    return 0;
}

int IKsFrameSource::getThumbnail(int64_t time, const QSize &size, QImage *out)
{
    std::shared_ptr<IKsVideoFrame> frame;
    const int ret = getVideoFrame(time, frame);
    if (ret < 0)
        return ret;
    QImage image = thumbnailFromFrame(frame.get(), size);
    if (image.isNull())
        return -1;
    if (out)
        *out = std::move(image);
    return 0;
}

int IKsFrameSource::getDefaultThumbnail(int64_t time, QImage *out)
{
    return getThumbnail(time, QSize(160, 120), out);
}

int IKsFrameSource::getThumbnails(int count, QVector<QImage> *out)
{
    if (!out)
        return 0;
    out->clear();
    const int64_t duration = getDuration();
    if (duration < kMinThumbnailDurationUs || count <= 0)
        return 0;
    // Positions start at 0 and step evenly without reaching the end: a 10 s source and count 4
    // give 0, 2.5, 5 and 7.5 s.
    const uint64_t step = uint64_t(duration) / uint64_t(count);
    for (int i = 0; i < count; ++i) {
        QImage image;
        // A failed picture still takes its slot as a null image, so index i matches position i.
        if (getDefaultThumbnail(int64_t(step * uint64_t(i)), &image) < 0)
            image = QImage();
        out->append(image);
    }
    return out->size();
}

void IKsFrameSource::release() { }
