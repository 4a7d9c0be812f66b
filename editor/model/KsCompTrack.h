/*
 * Declares the track implementation: a mutex-guarded clip list, the cached duration, the next-clip
 * first-frame cache and the audio format whose rate sets the sample positions for sound requests.
 * Helpers whose names end in Locked expect the caller to hold m_mutex. The sample helpers cut a
 * sound request into per-clip pieces, and readClipSamples reads each piece from its clip.
 */
#pragma once

#include "IKsCompTrack.h"
#include "KsFrameFormats.h"

#include <mutex>
#include <vector>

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
    // Read without the lock; the value is set by updateDurationLocked when clips are loaded or
    // set.
    int64_t getDuration() override { return m_duration; }

    int getValue() override { return m_value; }
    void setValue(int value) override { m_value = value; }
    int getClips(KsClipList &out) override;
    void setClips(const KsClipList &clips) override;
    int getPrevClipLastFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out) override;
    int getNextClipFirstFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out) override;
    std::shared_ptr<IKsCompClip> getClipAt(int64_t t) override;

private:
    // Project samples [first, end) that one clip sounds.
    struct SoundPiece
    {
        std::shared_ptr<IKsCompClip> clip;
        // Inclusive first project sample at the track rate.
        int64_t first;
        // Exclusive end sample, so end - first is the piece's length.
        int64_t end;
    };

    std::shared_ptr<IKsCompClip> clipAtLocked(int64_t t) const;
    void updateDurationLocked();
    void clearNextCacheLocked();
    int64_t clipStartSample(const std::shared_ptr<IKsCompClip> &clip) const;
    int64_t clipEndSample(const std::shared_ptr<IKsCompClip> &clip) const;
    std::shared_ptr<IKsCompClip> clipAtSampleLocked(int64_t sample) const;
    // The first clip start after sample, or limit.
    int64_t nextClipSampleLocked(int64_t sample, int64_t limit) const;
    // The clips' stretches of the project samples [first, end), gaps left out.
    std::vector<SoundPiece> soundPiecesLocked(int64_t first, int64_t end) const;
    // Reads one piece from its clip, mapping project samples to file time in whole samples.
    int readClipSamples(const SoundPiece &piece, std::shared_ptr<IKsAudioFrame> &out) const;

    std::mutex m_mutex;
    int m_value = 0;
    KsClipList m_clips;
    int64_t m_duration = 0;
    // Cache for getNextClipFirstFrame: the clip it was read from, that clip's file start at the
    // time, and the frame it gave, which may be null.
    std::shared_ptr<IKsCompClip> m_nextClip;
    int64_t m_nextFileStart = 0;
    std::shared_ptr<IKsVideoFrame> m_nextFrame;
    // Sample positions are counted at this rate; the project sets it.
    AudioFormat m_audioFormat;
};
