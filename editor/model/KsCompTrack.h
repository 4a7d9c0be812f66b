#pragma once

#include "IKsCompTrack.h"

#include <mutex>

class KsCompTrack : public IKsCompTrack
{
public:
    KsCompTrack() = default;

    bool getJSONObj(QJsonObject &node) override;
    bool fromJSONObj(const QJsonObject &node) override;

    int getVideoFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out) override;
    int getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out) override;
    int setVideoFormat(const VideoFormat *format) override;
    int setAudioFormat(const AudioFormat *format) override;
    int64_t getDuration() override { return m_duration; }

    int getValue() override { return m_value; }
    void setValue(int value) override { m_value = value; }
    int getClips(KsClipList &out) override;
    void setClips(const KsClipList &clips) override;
    int getPrevClipLastFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out) override;
    int getNextClipFirstFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out) override;
    std::shared_ptr<IKsCompClip> getClipAt(int64_t t) override;

private:
    std::shared_ptr<IKsCompClip> clipAtLocked(int64_t t) const;
    void updateDurationLocked();
    void clearNextCacheLocked();

    std::mutex m_mutex;
    int m_value = 0;
    KsClipList m_clips;
    int64_t m_duration = 0;
    std::shared_ptr<IKsCompClip> m_nextClip;
    int64_t m_nextFileStart = 0;
    std::shared_ptr<IKsVideoFrame> m_nextFrame;
};
