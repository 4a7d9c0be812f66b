#pragma once

#include "KsFrameFormats.h"

#include <cstdint>
#include <memory>

class IKsVideoFrame;
struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;

// Fits pictures onto a black canvas of the target size, scaled with their aspect kept and
// centred (libavfilter: buffer, scale, overlay, buffersink). Built on the first picture that
// needs it, then reused for every later one.
class KsFitGraph
{
public:
    explicit KsFitGraph(const VideoFormat &target);
    ~KsFitGraph();
    KsFitGraph(const KsFitGraph &) = delete;
    KsFitGraph &operator=(const KsFitGraph &) = delete;

    // 0 with the fitted picture in out; -100 when the graph cannot be built, -200 when a frame
    // cannot be allocated, -1 when the graph refuses the picture or gives nothing (out kept).
    int fit(IKsVideoFrame *picture, std::shared_ptr<IKsVideoFrame> &out);

private:
    int build(int width, int height, int pixelFormat);
    void reset();

    VideoFormat m_target;
    AVFilterGraph *m_graph = nullptr;
    AVFilterContext *m_source = nullptr;
    AVFilterContext *m_canvasSource = nullptr;
    AVFilterContext *m_sink = nullptr;
    AVFrame *m_canvas = nullptr;
    // The graph's own clock: pictures may come in any time order, the graph needs rising times.
    int64_t m_tick = 0;
};
