/*
 * Declares the composition clip that KsCompTrack holds: a frame source, the file URL, the clip's
 * project and file time ranges and two plain integer values, saved to and read from JSON. Frame,
 * thumbnail and format requests come in through IKsCompClip. KsCompTrack uses containsTime,
 * getProjRange and getTimes to pick the clip for a project time and to map that time into the
 * file.
 */
#pragma once

#include "IKsCompClip.h"

#include <mutex>

class KsCompClip : public IKsCompClip
{
public:
    KsCompClip() = default;

    bool getJSONObj(QJsonObject &node) override;
    bool fromJSONObj(const QJsonObject &node) override;

    int getVideoFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out) override;
    int getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out) override;
    int setVideoFormat(const VideoFormat *format) override;
    int setAudioFormat(const AudioFormat *format) override;
    int getThumbnail(int64_t offset, const QSize &size, QImage *out) override;
    int getThumbnails(int count, QVector<QImage> *out) override;
    void release() override;

    int getFirstValue() override { return m_firstValue; }
    int getSecondValue() override { return m_secondValue; }
    void setFirstValue(int value) override { m_firstValue = value; }
    void setSecondValue(int value) override { m_secondValue = value; }
    bool containsTime(int64_t t) override;
    int compareTime(int64_t t) override;
    int64_t toFileTime(int64_t t) override;
    QString getFileUrl() override;
    void setFileUrl(const QString &url) override;
    bool setSource(const std::shared_ptr<IKsFrameSource> &source) override;
    std::shared_ptr<IKsFrameSource> getSource() override;
    int getTimes(ClipTimes *out) override;
    int setTimes(const ClipTimes *times) override;
    void getProjRange(int64_t *start, int64_t *duration) override;
    void getFileRange(int64_t *start, int64_t *duration) override;
    bool setFileRange(const int64_t &start, const int64_t &duration) override;
    int getLastFrameBefore(const int64_t &t, std::shared_ptr<IKsVideoFrame> &out) override;
    int getFirstFrame(std::shared_ptr<IKsVideoFrame> &out) override;

private:
    // Returns the clip's times by value: a snapshot that stays valid when a command later replaces
    // m_times whole.
    ClipTimes times() const;

    // Commands change a clip on the GUI thread while the pump or export thread reads it:
    // the fields are taken and replaced whole, never while the source is asked for frames.
    mutable std::mutex m_fieldsMutex;
    int m_firstValue = 0;
    int m_secondValue = 0;
    std::shared_ptr<IKsFrameSource> m_source;
    QString m_fileUrl;
    // Project and file placement of the clip. KsCompTrack reads proj_start and file_start from it
    // and maps project time to file time as t - proj_start + file_start.
    ClipTimes m_times;
};
