/*
 * Declares the composition project: the IKsNleProject implementation that owns tracks, transition
 * effects, a title and the two project formats behind one mutex. Most members lock the mutex
 * themselves. lock() and unlock() expose it to callers, who then read through the getters and
 * write through the NoLock setters. The static helpers supply the default formats and the range
 * check applied to formats read from a file.
 */
#pragma once

#include "IKsNleProject.h"
#include "KsFrameFormats.h"

#include <QObject>

#include <mutex>

class KsNleProject : public QObject, public IKsNleProject
{
    Q_OBJECT
public:
    KsNleProject();
    ~KsNleProject() override;

    bool getJSONObj(QJsonObject &node) override;
    bool fromJSONObj(const QJsonObject &node) override;
    int getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out) override;
    int getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out) override;
    int setVideoFormat(const VideoFormat *format) override;
    int setAudioFormat(const AudioFormat *format) override;
    int64_t getDuration() override;

    // Takes the same mutex the other members use; between lock() and unlock() use only members
    // that do not lock.
    bool lock() override;
    void unlock() override;
    int getEffects(QList<std::shared_ptr<IKsCompEffect>> &out) override;
    int setEffects(const QList<std::shared_ptr<IKsCompEffect>> &effects) override;
    int getTracks(QList<std::shared_ptr<IKsCompTrack>> &out) override;
    int setTracks(const QList<std::shared_ptr<IKsCompTrack>> &tracks) override;
    int setTitle(std::shared_ptr<IKsCompTitle> title) override;
    int getTitle(std::shared_ptr<IKsCompTitle> &out) override;
    int getTrackCount() override;
    std::shared_ptr<IKsCompTrack> getTrack(int index) override;
    std::shared_ptr<IKsCompTrack> insertTrack(int index) override;
    int PostFromJsonSyncFs(const QMap<QString, std::shared_ptr<IKsFrameSource>> &sources) override;
    std::shared_ptr<IKsCompClip> findClip(int trackIndex, int timeMs, int reserved) override;
    int clear() override;
    // For callers already holding lock(); these set the same state as setEffects and setTitle
    // without locking.
    int setEffectsNoLock(const QList<std::shared_ptr<IKsCompEffect>> &effects) override;
    int setTitleNoLock(std::shared_ptr<IKsCompTitle> title) override;

    // Copies taken under the mutex, safe to call from another thread while frames are being
    // rendered.
    VideoFormat videoFormat();
    AudioFormat audioFormat();

    // The project's formats when a file gives none that can be used.
    static const VideoFormat &defaultVideoFormat();
    static const AudioFormat &defaultAudioFormat();
    // A format read from a project file, or the default when it is out of range.
    static VideoFormat checkedVideoFormat(const VideoFormat &format);
    static AudioFormat checkedAudioFormat(const AudioFormat &format);

private:
    void applyTransition(int64_t time, std::shared_ptr<IKsVideoFrame> &frame);
    void readFormats(const QJsonObject &node);

    std::mutex m_mutex;
    // Only the first track supplies frames, duration and clip binding; later tracks are stored and
    // serialised.
    QList<std::shared_ptr<IKsCompTrack>> m_tracks;
    QList<std::shared_ptr<IKsCompEffect>> m_effects;
    // May be null after construction; getVideoFrame skips the title when it is.
    std::shared_ptr<IKsCompTitle> m_title;
    VideoFormat m_videoFormat;
    AudioFormat m_audioFormat;
};
