#pragma once

#include "IKsSerializeItem.h"

#include <cstdint>
#include <memory>

class IKsNleProject;
class IKsVideoFrame;

// The stretch of project time a transition covers: proj_start <= t < proj_start + duration (µs).
struct EffectTimes
{
    int64_t proj_start = 0;
    int64_t duration = 0;
};

// A transition: mixes the running picture of the outgoing clip with the first picture of the
// incoming one.
class IKsCompEffect : public IKsSerializeItem
{
public:
    enum EffType_t : int32_t { EffType_Alpha = 1, EffType_RightToLeft = 2, EffType_LeftToRight = 3 };

    static std::shared_ptr<IKsCompEffect> create();

    virtual IKsNleProject *getProject() = 0;
    virtual EffType_t getEffType() = 0;
    virtual void setProject(IKsNleProject *project) = 0;
    virtual void setEffType(EffType_t type) = 0;
    virtual int getInputCounts(int *first, int *second) = 0;
    virtual int getTimes(EffectTimes *out) = 0;
    virtual int setTimes(const EffectTimes *times) = 0;
    // a receives the result; b is the incoming clip's first picture; scratch is a row buffer
    // in the project's format. 0 blended, 1 past the end, -1 missing frames or a duration
    // below 2 µs, -2 before the start.
    virtual int blendFrames(int64_t t, IKsVideoFrame *a, IKsVideoFrame *b, IKsVideoFrame *scratch) = 0;
    virtual int reserved() { return 0; }
    virtual ~IKsCompEffect() = default;
};
