/*
 * Builds and drives a libavfilter graph that puts each picture, scaled with its aspect kept, on a
 * black canvas of the target size. Two buffer sources feed an overlay: the canvas is its main
 * input and the picture, after scale, is the overlaid input. The result is pulled from a
 * buffersink limited to the target pixel format. fit builds the graph from the first picture's
 * size and format and keeps it; a failed build is freed, so the next call tries again.
 */
#include "KsFitGraph.h"

#include "IKsVideoFrame.h"
#include "KsFFVideoFrame.h"

#include <QDebug>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <string>

namespace {

// Maps the editor's chroma codes to libavutil pixel formats; any other code gives -1, which build
// refuses.
int fitPixelFormat(int32_t chroma)
{
    switch (chroma) {
    case KsChromaI420:
        return AV_PIX_FMT_YUV420P;
    case KsChromaRGB32:
        return AV_PIX_FMT_BGRA;
    case KsChromaRGB24:
        return AV_PIX_FMT_RGB24;
    case KsChromaNV12:
        return AV_PIX_FMT_NV12;
    default:
        return -1;
    }
}

// Buffer source arguments: size, numeric pixel format, a 1/1000 time base and square pixels.
std::string bufferArgs(int width, int height, int pixelFormat)
{
    return "width=" + std::to_string(width) + ":height=" + std::to_string(height) + ":pix_fmt="
        + std::to_string(pixelFormat) + ":time_base=1/1000:pixel_aspect=1/1";
}

AVFilterContext *makeFilter(AVFilterGraph *graph, const char *filter, const char *name, const std::string &args)
{
    AVFilterContext *ctx = nullptr;
    const AVFilter *f = avfilter_get_by_name(filter);
    // An empty args string passes null, so the filter keeps its defaults; any failure gives null,
    // which build checks.
    if (!f || avfilter_graph_create_filter(&ctx, f, name, args.empty() ? nullptr : args.c_str(), nullptr, graph) < 0)
        return nullptr;
    return ctx;
}

} // namespace

KsFitGraph::KsFitGraph(const VideoFormat &target)
    : m_target(target)
{ }

KsFitGraph::~KsFitGraph()
{
    reset();
}

void KsFitGraph::reset()
{
    // avfilter_graph_free also frees the filter contexts, so the three context pointers only need
    // clearing.
    avfilter_graph_free(&m_graph);
    av_frame_free(&m_canvas);
    m_source = m_canvasSource = m_sink = nullptr;
}

int KsFitGraph::build(int width, int height, int pixelFormat)
{
    const int targetFormat = fitPixelFormat(m_target.chroma);
    // -100 for a pixel format with no mapping or a non-positive source or target size.
    if (pixelFormat < 0 || targetFormat < 0 || width <= 0 || height <= 0 || m_target.wid <= 0 || m_target.het <= 0)
        return -100;
    m_graph = avfilter_graph_alloc();
    if (!m_graph)
        return -100;
    // Pillarbox when the target is wider than the picture, letterbox otherwise.
    const bool fitHeight = double(m_target.wid) / m_target.het >= double(width) / height;
    const std::string scaleArgs = fitHeight ? "w=-1:h=" + std::to_string(m_target.het)
                                            : "w=" + std::to_string(m_target.wid) + ":h=-4";
    const std::string placeArgs = fitHeight ? "x=(W-w)/2:y=0" : "x=0:y=(H-h)/2";
    // The overlay blends in RGB for RGB targets and in YUV 4:2:0 otherwise.
    const char *overlayFormat = (m_target.chroma == KsChromaRGB24 || m_target.chroma == KsChromaRGB32) ? "rgb" : "yuv420";

    m_source = makeFilter(m_graph, "buffer", "in", bufferArgs(width, height, pixelFormat));
    m_canvasSource = makeFilter(m_graph, "buffer", "canvas", bufferArgs(m_target.wid, m_target.het, targetFormat));
    AVFilterContext *scale = makeFilter(m_graph, "scale", "scale", scaleArgs);
    AVFilterContext *overlay
        = makeFilter(m_graph, "overlay", "overlay", placeArgs + ":format=" + overlayFormat + ":eof_action=repeat");
    m_sink = makeFilter(m_graph, "buffersink", "out", std::string());
    if (!m_source || !m_canvasSource || !scale || !overlay || !m_sink)
        return -100;
    // The overlay may work in another layout: the sink asks for the target's.
    const enum AVPixelFormat sinkFormats[] = { AVPixelFormat(targetFormat), AV_PIX_FMT_NONE };
    if (av_opt_set_int_list(m_sink, "pix_fmts", sinkFormats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0)
        return -100;
    // The canvas is overlay input 0, the main one that sets the output size; the scaled picture is
    // input 1.
    if (avfilter_link(m_canvasSource, 0, overlay, 0) < 0 || avfilter_link(m_source, 0, scale, 0) < 0
        || avfilter_link(scale, 0, overlay, 1) < 0 || avfilter_link(overlay, 0, m_sink, 0) < 0
        || avfilter_graph_config(m_graph, nullptr) < 0)
        return -100;

    // The canvas is made once per build, filled black in limited (MPEG) range, and pushed again
    // with every picture.
    m_canvas = av_frame_alloc();
    if (!m_canvas)
        return -200;
    m_canvas->format = targetFormat;
    m_canvas->width = m_target.wid;
    m_canvas->height = m_target.het;
    // -200 when a frame or its buffer cannot be allocated.
    if (av_frame_get_buffer(m_canvas, 0) < 0)
        return -200;
    ptrdiff_t lines[4] = { m_canvas->linesize[0], m_canvas->linesize[1], m_canvas->linesize[2], m_canvas->linesize[3] };
    av_image_fill_black(m_canvas->data, lines, AVPixelFormat(targetFormat), AVCOL_RANGE_MPEG, m_target.wid, m_target.het);
    return 0;
}

int KsFitGraph::fit(IKsVideoFrame *picture, std::shared_ptr<IKsVideoFrame> &out)
{
    VideoFrameFormat format;
    if (!picture || !picture->getFormat(&format))
        return -1;
    const int pixelFormat = fitPixelFormat(format.chroma);
    if (!m_graph) {
        const int ret = build(format.width, format.height, pixelFormat);
        if (ret < 0) {
            qWarning() << "KsFitGraph::fit"
                       << "cannot build the graph for" << format.width << format.height << format.chroma << ret;
            // Tried again on the next picture.
            reset();
            return ret;
        }
    }
    // borrowed only points at the picture's planes and owns no buffer.
    AVFrame *borrowed = av_frame_alloc();
    AVFrame *result = av_frame_alloc();
    if (!borrowed || !result) {
        av_frame_free(&borrowed);
        av_frame_free(&result);
        return -200;
    }
    for (int i = 0; i < 4; ++i) {
        borrowed->data[i] = picture->data[i];
        borrowed->linesize[i] = picture->linesize[i];
    }
    borrowed->width = format.width;
    borrowed->height = format.height;
    borrowed->format = pixelFormat;
    // Canvas and picture get the same pts so the overlay pairs them; m_tick rises by one on each
    // call.
    borrowed->pts = m_canvas->pts = m_tick++;

    // KEEP_REF makes the source take its own reference, so m_canvas stays usable and borrowed can
    // be freed right after.
    int ret = av_buffersrc_add_frame_flags(m_canvasSource, m_canvas, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (ret >= 0)
        ret = av_buffersrc_add_frame_flags(m_source, borrowed, AV_BUFFERSRC_FLAG_KEEP_REF);
    av_frame_free(&borrowed);
    if (ret >= 0)
        ret = av_buffersink_get_frame(m_sink, result);
    if (ret < 0) {
        // EAGAIN or EOF means no output yet; it returns -1 without a warning.
        if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
            qWarning() << "Error while feeding the filtergraph\n";
        av_frame_free(&result);
        return -1;
    }
    auto fitted = KsFFVideoFrame::create();
    // The new wrapper takes ownership of result.
    fitted->init(result);
    VideoFrameFormat fittedFormat;
    fitted->getFormat(&fittedFormat);
    // The fitted frame carries the input picture's pts, not the graph's tick.
    fittedFormat.pts = format.pts;
    fitted->setFormat(&fittedFormat);
    out = fitted;
    return 0;
}
