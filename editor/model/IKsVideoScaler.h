#pragma once

#include <cstdint>
#include <memory>

class IKsVideoFrame;

struct VideoScalerOutput
{
    int32_t chroma = 0;
    // Below 1: the source's own size.
    int32_t width = 0;
    int32_t height = 0;
};

// Converts pictures to one chroma and size. setOutput may run on any thread; scale runs on
// the scaling thread.
class IKsVideoScaler
{
public:
    static std::unique_ptr<IKsVideoScaler> create();
    virtual ~IKsVideoScaler() = default;
    virtual int setOutput(const VideoScalerOutput *output) = 0;
    // The output height on success with a new frame in out; -10 when no conversion context
    // can be made, -21 without one.
    virtual int scale(IKsVideoFrame *source, std::shared_ptr<IKsVideoFrame> &out) = 0;
};
