/*
 * Builds and runs an FFmpeg audio filter graph that mixes several inputs into one output format.
 * build creates one abuffer source per input, an amix weighted per input, an aformat set to the
 * output record and an abuffersink, then links and configures them. feed pushes frames into a
 * source, pull takes mixed frames from the sink, and endInputs ends every source so that amix
 * releases what remains. The graph owns all filter contexts, and reset frees them while clearing
 * the raw source and sink pointers with them.
 */
#include "LdMixFilterGraph.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

using LdAudio::PrepostAPI::AudioFormatRecord;

std::string LdMixFilterGraph::layoutName(int channels)
{
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    char name[64] = { 0 };
    // For 2 channels, FFmpeg's default layout is described as "stereo".
    av_channel_layout_describe(&layout, name, sizeof(name));
    av_channel_layout_uninit(&layout);
    return name;
}

std::string LdMixFilterGraph::weightsOption(const std::vector<AudioFormatRecord> &inputs)
{
    std::string weights;
    for (const AudioFormatRecord &r : inputs)
        weights += std::to_string(r.weight) + " ";
    return weights;
}

int LdMixFilterGraph::addFilter(const char *type, const char *name, AVFilterContext **out,
    const std::vector<std::pair<const char *, std::string>> &options)
{
    const AVFilter *filter = avfilter_get_by_name(type);
    if (!filter)
        return AVERROR_FILTER_NOT_FOUND;
    // The context belongs to the graph from here on, so an early return below leaves it to be
    // freed with the graph.
    AVFilterContext *context = avfilter_graph_alloc_filter(m_graph.get(), filter, name);
    if (!context)
        return AVERROR(ENOMEM);
    for (const auto &o : options) {
        const int rc = av_opt_set(context, o.first, o.second.c_str(), AV_OPT_SEARCH_CHILDREN);
        if (rc < 0)
            return rc;
    }
    // Every option is set before init, since init reads them.
    const int rc = avfilter_init_str(context, nullptr);
    if (rc < 0)
        return rc;
    *out = context;
    return 0;
}

int LdMixFilterGraph::addSource(int index, const AudioFormatRecord &input)
{
    const char *format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(input.sampleFormat));
    if (!format || input.channels <= 0 || input.sampleRate <= 0)
        return AVERROR(EINVAL);
    const std::string rate = std::to_string(input.sampleRate);
    AVFilterContext *source = nullptr;
    // Sources are named in0, in1 and so on by input index. A time base of 1/rate makes incoming
    // pts sample counts.
    const int rc = addFilter("abuffer", ("in" + std::to_string(index)).c_str(), &source,
        { { "sample_rate", rate }, { "sample_fmt", format }, { "channel_layout", layoutName(input.channels) },
            { "channels", std::to_string(input.channels) }, { "time_base", "1/" + rate } });
    // Only a source that initialized is recorded, so positions in m_sources match input indices
    // while every earlier source succeeded.
    if (rc == 0)
        m_sources.push_back(source);
    return rc;
}

int LdMixFilterGraph::build(const std::vector<AudioFormatRecord> &inputs, const AudioFormatRecord &output)
{
    reset();
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph)
        return AVERROR(ENOMEM);
    int rc = 0;
    // rc chains every step: after the first failure, all later steps are skipped and control falls
    // through to the reset at the end.
    for (size_t i = 0; i < inputs.size() && rc == 0; ++i)
        rc = addSource(static_cast<int>(i), inputs[i]);

    AVFilterContext *mix = nullptr;
    AVFilterContext *format = nullptr;
    const char *outputFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(output.sampleFormat));
    if (rc == 0)
        rc = addFilter("amix", "amix", &mix,
            { { "inputs", std::to_string(inputs.size()) }, { "duration", "longest" },
                { "weights", weightsOption(inputs) } });
    if (rc == 0 && (!outputFormat || output.channels <= 0 || output.sampleRate <= 0))
        rc = AVERROR(EINVAL);
    if (rc == 0)
        rc = addFilter("aformat", "afmt", &format,
            { { "sample_fmts", outputFormat }, { "sample_rates", std::to_string(output.sampleRate) },
                { "channel_layouts", layoutName(output.channels) } });
    if (rc == 0)
        rc = addFilter("abuffersink", "out", &m_sink, {});

    for (size_t i = 0; i < m_sources.size() && rc == 0; ++i)
        rc = avfilter_link(m_sources[i], 0, mix, static_cast<unsigned>(i));
    if (rc == 0)
        rc = avfilter_link(mix, 0, format, 0);
    if (rc == 0)
        rc = avfilter_link(format, 0, m_sink, 0);
    if (rc == 0)
        rc = avfilter_graph_config(m_graph.get(), nullptr);
    // On any failure the partial graph is freed, so isBuilt reports false.
    if (rc < 0)
        reset();
    return rc;
}

void LdMixFilterGraph::reset()
{
    m_sources.clear();
    m_sink = nullptr;
    m_graph.reset();
}

int LdMixFilterGraph::feed(int input, AVFrame *frame)
{
    if (input < 0 || input >= static_cast<int>(m_sources.size()))
        return AVERROR(EINVAL);
    // KEEP_REF makes the source take its own reference, so the caller's frame stays intact and
    // reusable.
    return av_buffersrc_add_frame_flags(m_sources[input], frame, AV_BUFFERSRC_FLAG_KEEP_REF);
}

void LdMixFilterGraph::endInputs()
{
    for (AVFilterContext *source : m_sources) {
        // An input that already ended refuses a second end; nothing else can fail here.
        const int rc = av_buffersrc_add_frame_flags(source, nullptr, 0);
        (void)rc;
    }
}

int LdMixFilterGraph::pull(AVFrame *frame)
{
    // Before build or after reset, pulling reports end of stream rather than an error.
    if (!m_sink)
        return AVERROR_EOF;
    return av_buffersink_get_frame(m_sink, frame);
}

std::string LdMixFilterGraph::option(const char *filterName, const char *name) const
{
    if (!m_graph)
        return std::string();
    AVFilterContext *context = avfilter_graph_get_filter(m_graph.get(), filterName);
    uint8_t *value = nullptr;
    if (!context || av_opt_get(context, name, AV_OPT_SEARCH_CHILDREN, &value) < 0 || !value)
        return std::string();
    std::string text(reinterpret_cast<char *>(value));
    // av_opt_get allocates the returned text, so it is freed once copied.
    av_free(value);
    return text;
}
