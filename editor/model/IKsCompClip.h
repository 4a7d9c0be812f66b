#pragma once

#include "IKsFrameSource.h"

#include <QString>

#include <cstdint>
#include <memory>

// Where a clip lies: project time t in [proj_start, proj_start + duration) shows file time
// t - proj_start + file_start. Microseconds.
struct ClipTimes
{
    int64_t proj_start = 0;
    int64_t duration = 0;
    int64_t file_start = 0;
};

// A stretch of one media file at a place on the time line.
class IKsCompClip : public IKsFrameSource
{
public:
    static std::shared_ptr<IKsCompClip> create();

    virtual int getFirstValue() = 0;
    virtual int getSecondValue() = 0;
    virtual void setFirstValue(int value) = 0;
    virtual void setSecondValue(int value) = 0;
    virtual bool containsTime(int64_t t) = 0;
    // -1 before the clip, 0 inside, 1 at or after its end.
    virtual int compareTime(int64_t t) = 0;
    virtual int64_t toFileTime(int64_t t) = 0;
    virtual QString getFileUrl() = 0;
    virtual void setFileUrl(const QString &url) = 0;
    virtual bool setSource(const std::shared_ptr<IKsFrameSource> &source) = 0;
    virtual std::shared_ptr<IKsFrameSource> getSource() = 0;
    virtual int getTimes(ClipTimes *out) = 0;
    virtual int setTimes(const ClipTimes *times) = 0;
    virtual void getProjRange(int64_t *start, int64_t *duration) = 0;
    virtual void getFileRange(int64_t *start, int64_t *duration) = 0;
    virtual bool setFileRange(const int64_t &start, const int64_t &duration) = 0;
    virtual int getLastFrameBefore(const int64_t &t, std::shared_ptr<IKsVideoFrame> &out) = 0;
    virtual int getFirstFrame(std::shared_ptr<IKsVideoFrame> &out) = 0;
};
