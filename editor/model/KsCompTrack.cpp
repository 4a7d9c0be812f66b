#include "KsCompTrack.h"

#include "IKsCompClip.h"
#include "IKsVideoFrame.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

namespace {
const QString kType = QStringLiteral("track");
const QString kClips = QStringLiteral("clips");
} // namespace

std::shared_ptr<IKsCompTrack> IKsCompTrack::create()
{
    return std::make_shared<KsCompTrack>();
}

bool KsCompTrack::getJSONObj(QJsonObject &node)
{
    KsClipList clips;
    getClips(clips);
    QJsonArray array;
    for (const std::shared_ptr<IKsCompClip> &clip : clips) {
        QJsonObject clipNode;
        clip->getJSONObj(clipNode);
        array.append(clipNode);
    }
    node.insert(QStringLiteral("type"), kType);
    node.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    node.insert(kClips, array);
    return true;
}

bool KsCompTrack::fromJSONObj(const QJsonObject &node)
{
    const QString type = node.value(QStringLiteral("type")).toString();
    if (type != kType) {
        qDebug() << "KsCompTrack::fromJSONObj"
                 << "clip type: " << type;
        return false;
    }
    if (!node.contains(kClips))
        return true;
    KsClipList read;
    const QJsonArray array = node.value(kClips).toArray();
    for (const QJsonValue &value : array) {
        std::shared_ptr<IKsCompClip> clip = IKsCompClip::create();
        clip->fromJSONObj(value.toObject());
        read.append(clip);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clips.append(read);
    updateDurationLocked();
    return true;
}

std::shared_ptr<IKsCompClip> KsCompTrack::clipAtLocked(int64_t t) const
{
    for (const std::shared_ptr<IKsCompClip> &clip : m_clips) {
        if (clip->containsTime(t))
            return clip;
    }
    return nullptr;
}

void KsCompTrack::updateDurationLocked()
{
    int64_t start = 0, duration = 0;
    if (!m_clips.isEmpty())
        m_clips.last()->getProjRange(&start, &duration);
    m_duration = start + duration;
}

void KsCompTrack::clearNextCacheLocked()
{
    m_nextClip.reset();
    m_nextFileStart = 0;
    m_nextFrame.reset();
}

int KsCompTrack::getVideoFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_clips.isEmpty())
        return -100;
    const std::shared_ptr<IKsCompClip> clip = clipAtLocked(t);
    return clip ? clip->getVideoFrame(t, out) : -1;
}

int KsCompTrack::getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::shared_ptr<IKsCompClip> clip = clipAtLocked(start);
    return clip ? clip->getAudioFrame(start, duration, out) : -1;
}

int KsCompTrack::setVideoFormat(const VideoFormat *format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::shared_ptr<IKsCompClip> &clip : m_clips)
        clip->setVideoFormat(format);
    clearNextCacheLocked();
    return 0;
}

int KsCompTrack::setAudioFormat(const AudioFormat *format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::shared_ptr<IKsCompClip> &clip : m_clips)
        clip->setAudioFormat(format);
    clearNextCacheLocked();
    return 0;
}

int KsCompTrack::getClips(KsClipList &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    out = m_clips;
    return out.size();
}

void KsCompTrack::setClips(const KsClipList &clips)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clips = clips;
    updateDurationLocked();
}

int KsCompTrack::getPrevClipLastFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The last clip in list order that ends before t.
    for (auto it = m_clips.crbegin(); it != m_clips.crend(); ++it) {
        int64_t start = 0, duration = 0;
        (*it)->getProjRange(&start, &duration);
        if (start + duration < t)
            return (*it)->getLastFrameBefore(t, out);
    }
    return -1;
}

int KsCompTrack::getNextClipFirstFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int index = -1;
    for (int i = 0; i < m_clips.size(); ++i) {
        if (m_clips.at(i)->containsTime(t)) {
            index = i;
            break;
        }
    }
    if (index < 0 || index + 1 >= m_clips.size()) {
        clearNextCacheLocked();
        return -1;
    }
    const std::shared_ptr<IKsCompClip> &candidate = m_clips.at(index + 1);
    int64_t fileStart = 0;
    candidate->getFileRange(&fileStart, nullptr);
    if (m_nextClip == candidate && m_nextFileStart == fileStart) {
        out = m_nextFrame;
        return out ? 0 : -1;
    }
    const int ret = candidate->getFirstFrame(out);
    m_nextClip = candidate;
    m_nextFileStart = fileStart;
    m_nextFrame = out;
    return ret;
}

std::shared_ptr<IKsCompClip> KsCompTrack::getClipAt(int64_t t)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return clipAtLocked(t);
}
