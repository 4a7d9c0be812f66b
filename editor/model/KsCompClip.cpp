/*
 * Implements a clip: a time range mapped onto a frame source, with its times, file URL and source
 * kept under one mutex and read as copies. Frame and format calls translate project time to file
 * time and pass through to the source; a clip without a source fails the frame calls, while format
 * calls still return 0. The clip writes and reads itself as a JSON node of type clip, with times
 * stored as numbers of microseconds.
 */
#include "KsCompClip.h"

#include "IKsVideoFrame.h"
#include "KsThumbnailImage.h"

#include <QDebug>
#include <QImage>
#include <QJsonObject>
#include <QSize>
#include <QVector>

#include <cmath>

namespace {

const QString kClipType = QStringLiteral("clip");
const QString kFileUrl = QStringLiteral("fileurl");
// Thumbnails of a clip row, 16:9.
const QSize kRowThumbnailSize(160, 90);

int64_t microseconds(const QJsonValue &value)
{
    // Fractions are dropped toward minus infinity, and a missing key reads as 0.
    return int64_t(std::floor(value.toDouble()));
}

} // namespace

std::shared_ptr<IKsCompClip> IKsCompClip::create()
{
    return std::make_shared<KsCompClip>();
}

ClipTimes KsCompClip::times() const
{
    // Copying the times under the lock gives readers one consistent triple while another thread
    // may be calling setTimes.
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    return m_times;
}

bool KsCompClip::getJSONObj(QJsonObject &node)
{
    const ClipTimes t = times();
    node.insert(QStringLiteral("type"), kClipType);
    node.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    node.insert(QStringLiteral("proj_start"), double(t.proj_start));
    node.insert(QStringLiteral("file_start"), double(t.file_start));
    node.insert(QStringLiteral("duration"), double(t.duration));
    node.insert(QStringLiteral("src_type"), kFileUrl);
    node.insert(kFileUrl, getFileUrl());
    return true;
}

bool KsCompClip::fromJSONObj(const QJsonObject &node)
{
    const QString type = node.value(QStringLiteral("type")).toString();
    if (type != kClipType) {
        qDebug() << "KsCompClip::fromJSONObj"
                 << "clip type: " << type;
        return false;
    }
    ClipTimes t;
    t.proj_start = microseconds(node.value(QStringLiteral("proj_start")));
    t.file_start = microseconds(node.value(QStringLiteral("file_start")));
    t.duration = microseconds(node.value(QStringLiteral("duration")));
    // The times are set before the source type is looked at; a node without a file-URL source
    // keeps the clip's current URL.
    setTimes(&t);
    if (node.value(QStringLiteral("src_type")).toString() == kFileUrl)
        setFileUrl(node.value(kFileUrl).toString());
    return true;
}

int KsCompClip::getVideoFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out)
{
    const std::shared_ptr<IKsFrameSource> source = getSource();
    if (!source)
        return -1;
    return source->getVideoFrame(toFileTime(t), out);
}

int KsCompClip::getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out)
{
    const std::shared_ptr<IKsFrameSource> source = getSource();
    if (!source)
        return -1;
    // Only the start is mapped: the duration is the same in file and project time.
    return source->getAudioFrame(toFileTime(start), duration, out);
}

int KsCompClip::setVideoFormat(const VideoFormat *format)
{
    const std::shared_ptr<IKsFrameSource> source = getSource();
    if (source && format)
        source->setVideoFormat(format);
    return 0;
}

int KsCompClip::setAudioFormat(const AudioFormat *format)
{
    const std::shared_ptr<IKsFrameSource> source = getSource();
    if (source && format)
        source->setAudioFormat(format);
    return 0;
}

// Offset counts from the clip's file_start, not in project time, so the inherited
// getDefaultThumbnail also takes offsets into the clip.
int KsCompClip::getThumbnail(int64_t offset, const QSize &size, QImage *out)
{
    const std::shared_ptr<IKsFrameSource> source = getSource();
    if (!source)
        return -1;
    std::shared_ptr<IKsVideoFrame> frame;
    const int ret = source->getVideoFrame(times().file_start + offset, frame);
    if (ret < 0)
        return ret;
    QImage image = thumbnailFromFrame(frame.get(), size);
    if (image.isNull())
        return -1;
    if (out)
        *out = std::move(image);
    return 0;
}

int KsCompClip::getThumbnails(int count, QVector<QImage> *out)
{
    const int64_t duration = times().duration;
    // With no source or a zero duration, out is left as it was.
    if (!out || !getSource() || duration == 0)
        return 0;
    out->resize(0); // keeps the capacity
    if (count <= 0)
        return 0;
    // Offsets run from the clip's start in equal steps: a 3 s clip and count 3 give 0, 1 and 2 s,
    // each as a 160 x 90 image.
    const int64_t step = duration / count;
    for (int i = 0; i < count; ++i) {
        QImage image;
        if (getThumbnail(step * i, kRowThumbnailSize, &image) < 0)
            image = QImage();
        out->append(image);
    }
    return out->size();
}

void KsCompClip::release()
{
    // Held through shared handles: the last holder frees the clip.
}

bool KsCompClip::containsTime(int64_t t)
{
    return compareTime(t) == 0;
}

int KsCompClip::compareTime(int64_t t)
{
    const ClipTimes c = times();
    if (t < c.proj_start)
        return -1;
    // With proj_start 2 s and duration 1 s, 2.999999 s is inside and 3 s already gives 1.
    return t < c.proj_start + c.duration ? 0 : 1;
}

int64_t KsCompClip::toFileTime(int64_t t)
{
    const ClipTimes c = times();
    // Project time 5 s in a clip placed at 2 s that starts 10 s into its file maps to 13 s.
    return t - c.proj_start + c.file_start;
}

QString KsCompClip::getFileUrl()
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    return m_fileUrl;
}

void KsCompClip::setFileUrl(const QString &url)
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    m_fileUrl = url;
}

bool KsCompClip::setSource(const std::shared_ptr<IKsFrameSource> &source)
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    m_source = source;
    return true;
}

std::shared_ptr<IKsFrameSource> KsCompClip::getSource()
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    return m_source;
}

int KsCompClip::getTimes(ClipTimes *out)
{
    if (out)
        *out = times();
    return 0;
}

int KsCompClip::setTimes(const ClipTimes *t)
{
    if (t) {
        std::lock_guard<std::mutex> lock(m_fieldsMutex);
        m_times = *t;
    }
    return 0;
}

void KsCompClip::getProjRange(int64_t *start, int64_t *duration)
{
    const ClipTimes c = times();
    if (start)
        *start = c.proj_start;
    if (duration)
        *duration = c.duration;
}

void KsCompClip::getFileRange(int64_t *start, int64_t *duration)
{
    const ClipTimes c = times();
    if (start)
        *start = c.file_start;
    if (duration)
        *duration = c.duration;
}

// proj_start is kept, so the clip stays where it is on the time line and its end moves with
// duration.
bool KsCompClip::setFileRange(const int64_t &start, const int64_t &duration)
{
    std::lock_guard<std::mutex> lock(m_fieldsMutex);
    m_times.file_start = start;
    m_times.duration = duration;
    return true;
}

int KsCompClip::getLastFrameBefore(const int64_t &t, std::shared_ptr<IKsVideoFrame> &out)
{
    const std::shared_ptr<IKsFrameSource> source = getSource();
    if (!source)
        return -1;
    const ClipTimes c = times();
    // Answers only when the clip ends before t; its last frame is fetched one microsecond before
    // its file end.
    if (c.proj_start + c.duration >= t)
        return -1;
    return source->getVideoFrame(c.file_start + c.duration - 1, out);
}

int KsCompClip::getFirstFrame(std::shared_ptr<IKsVideoFrame> &out)
{
    const std::shared_ptr<IKsFrameSource> source = getSource();
    if (!source)
        return -1;
    // The clip's start in file time, whatever its place on the time line.
    return source->getVideoFrame(times().file_start, out);
}
