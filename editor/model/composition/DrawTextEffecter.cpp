/*
 * Builds a three-filter FFmpeg graph once, in the constructor, and runs each picture through it in
 * apply. A build leaves either a configured graph or none, so apply and option check for the graph
 * first. apply wraps the caller's planes in an AVFrame and pushes it into the buffer source. When
 * drawtext yields a picture, it replaces the caller's frame with one that owns the filtered data.
 */
#include "DrawTextEffecter.h"

#include "IKsVideoFrame.h"
#include "KsFFVideoFrame.h"

#include <QDebug>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

namespace {

struct FrameDeleter
{
    // Lets a unique_ptr own an AVFrame, so every early return in apply frees both frames.
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

int setOption(AVFilterContext *filter, const char *name, const QString &value)
{
    // AV_OPT_SEARCH_CHILDREN also reaches options held in the filter's private context.
    return av_opt_set(filter, name, value.toUtf8().constData(), AV_OPT_SEARCH_CHILDREN);
}

QString ratio(int num, int den)
{
    // ratio(1, 25) gives "1/25", the text form the buffer source parses for rational options.
    return QStringLiteral("%1/%2").arg(num).arg(den);
}

} // namespace

DrawTextEffecter::DrawTextEffecter(const Settings &settings)
{
    m_buildResult = build(settings);
    // A negative result frees the partly built graph, so hasGraph is false and apply returns -100.
    if (m_buildResult < 0) {
        qWarning() << "DrawTextEffecter::build" << m_buildResult;
        freeGraph();
    }
}

DrawTextEffecter::~DrawTextEffecter()
{
    freeGraph();
}

QString DrawTextEffecter::edgeExpression(const char *edge, int value)
{
    // A zero or positive value is a plain offset: edgeExpression("W-tw", 10) gives "10".
    if (value < 0)
        return QString::fromLatin1(edge) + QString::number(value);
    return QString::number(value);
}

int DrawTextEffecter::build(const Settings &s)
{
    m_graph = avfilter_graph_alloc();
    if (!m_graph)
        return -12;
    m_width = s.width;
    m_height = s.height;
    m_pixFmt = s.pixFmt;

    m_source = avfilter_graph_alloc_filter(m_graph, avfilter_get_by_name("buffer"), "in");
    m_drawtext = avfilter_graph_alloc_filter(m_graph, avfilter_get_by_name("drawtext"), "drawtext");
    m_sink = avfilter_graph_alloc_filter(m_graph, avfilter_get_by_name("buffersink"), "out");
    if (!m_source || !m_drawtext || !m_sink)
        return AVERROR_FILTER_NOT_FOUND;

    int rc = 0;
    // OR keeps the sign bit of any failure, so one negative return makes rc negative: 0 | -22 is
    // -22.
    rc |= setOption(m_source, "width", QString::number(s.width));
    rc |= setOption(m_source, "height", QString::number(s.height));
    rc |= setOption(m_source, "pix_fmt", QString::number(s.pixFmt));
    rc |= setOption(m_source, "time_base", ratio(s.timeBaseNum, s.timeBaseDen));
    rc |= setOption(m_source, "pixel_aspect", ratio(s.aspectNum, s.aspectDen));
    if (rc < 0)
        return AVERROR(EINVAL);
    // A successful init returns 0, so rc starts clean for drawtext's option chain.
    if ((rc = avfilter_init_str(m_source, nullptr)) < 0)
        return rc;

    rc |= setOption(m_drawtext, "text", s.text);
    rc |= setOption(m_drawtext, "x", edgeExpression("W-tw", s.x));
    rc |= setOption(m_drawtext, "y", edgeExpression("H-th", s.y));
    // Eight hex digits, high byte first: 0xff0000ff becomes "ff0000ff". Font and border get the
    // same colour.
    const QString color = QString::asprintf("%08x", s.color);
    rc |= setOption(m_drawtext, "fontcolor", color);
    rc |= setOption(m_drawtext, "bordercolor", color);
    // "%f" keeps the fraction, so 24.5 becomes "24.500000".
    rc |= setOption(m_drawtext, "fontsize", QString::asprintf("%f", double(s.fontSize)));
    rc |= setOption(m_drawtext, "font", s.fontName);
    // An empty file would be opened as a path; without it fontconfig finds the font by name.
    if (!s.fontFile.isEmpty())
        rc |= setOption(m_drawtext, "fontfile", s.fontFile);
    rc |= setOption(m_drawtext, "line_spacing", QString::number(s.lineSpacing));
    // The text is shown as typed: no %{...} expansion of user input.
    rc |= setOption(m_drawtext, "expansion", QStringLiteral("none"));
    if (rc < 0)
        return AVERROR(EINVAL);
    if ((rc = avfilter_init_str(m_drawtext, nullptr)) < 0)
        return rc;
    if ((rc = avfilter_init_str(m_sink, nullptr)) < 0)
        return rc;

    // Links output pad 0 to input pad 0 in the order buffer, drawtext, buffersink; the graph must
    // be linked before avfilter_graph_config negotiates formats.
    if ((rc = avfilter_link(m_source, 0, m_drawtext, 0)) < 0 || (rc = avfilter_link(m_drawtext, 0, m_sink, 0)) < 0)
        return rc;
    return avfilter_graph_config(m_graph, nullptr);
}

void DrawTextEffecter::freeGraph()
{
    avfilter_graph_free(&m_graph);
    // avfilter_graph_free frees the graph's filters and nulls m_graph, so these pointers are
    // cleared to match.
    m_source = m_drawtext = m_sink = nullptr;
}

QString DrawTextEffecter::option(const char *name) const
{
    if (!m_graph || !m_drawtext)
        return QString();
    uint8_t *value = nullptr;
    // av_opt_get allocates the text; it is freed with av_free after conversion.
    if (av_opt_get(m_drawtext, name, AV_OPT_SEARCH_CHILDREN, &value) < 0 || !value)
        return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    av_free(value);
    return text;
}

int DrawTextEffecter::apply(std::shared_ptr<IKsVideoFrame> &frame)
{
    if (!m_graph)
        return -100;
    if (!frame)
        return -1;
    VideoFrameFormat format {};
    frame->getFormat(&format);
    FramePtr in(av_frame_alloc());
    FramePtr out(av_frame_alloc());
    if (!in || !out)
        return -200;
    // Only pointers are taken; in owns no buffers, so freeing it leaves the caller's planes alone.
    for (int i = 0; i < 4; ++i) {
        in->data[i] = frame->data[i];
        in->linesize[i] = frame->linesize[i];
    }
    in->width = format.width;
    in->height = format.height;
    // The graph's pixel format is used rather than the frame's chroma, since the source was
    // configured for m_pixFmt.
    in->format = m_pixFmt;
    in->pts = format.pts;
    // KEEP_REF leaves in as it was, so the FramePtr still frees it.
    if (av_buffersrc_add_frame_flags(m_source, in.get(), AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Error while feeding the filtergraph\n");
        return -1;
    }
    const int rc = av_buffersink_get_frame(m_sink, out.get());
    // When no picture is ready yet or the graph is at its end, frame is left unchanged and 0 is
    // returned.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
        return 0;
    if (rc < 0)
        return -1;
    std::shared_ptr<KsFFVideoFrame> drawn = KsFFVideoFrame::create();
    if (!drawn)
        return -200;
    // release passes the filtered AVFrame to drawn, so the FramePtr no longer frees it.
    drawn->init(out.release());
    // The source frame's format, pts included, carries over to the drawn frame.
    drawn->setFormat(&format);
    frame = drawn;
    return 0;
}
