#pragma once

#include "FfmpegHandles.h"
#include "LdMixAPI.h"

#include <string>
#include <vector>

// abuffer "in<i>" per input -> amix "amix" -> aformat "afmt" -> abuffersink "out".
class LdMixFilterGraph
{
public:
    // 0, or a negative FFmpeg error (-12 when the graph cannot be allocated). Nothing is
    // kept on failure.
    int build(const std::vector<LdAudio::PrepostAPI::AudioFormatRecord> &inputs,
        const LdAudio::PrepostAPI::AudioFormatRecord &output);
    void reset();
    bool isBuilt() const { return m_graph != nullptr; }

    // Adds a frame to an input (the frame keeps its reference); a null frame ends the input.
    int feed(int input, AVFrame *frame);
    // Ends every input, so the mix releases what it still holds.
    void endInputs();
    // 0 and a mixed frame, AVERROR(EAGAIN) when none is ready, AVERROR_EOF, or an error.
    int pull(AVFrame *frame);

    // The text of an option of a filter of the graph (by filter name), for inspection.
    std::string option(const char *filterName, const char *name) const;

    static std::string weightsOption(const std::vector<LdAudio::PrepostAPI::AudioFormatRecord> &inputs);
    static std::string layoutName(int channels);

private:
    int addSource(int index, const LdAudio::PrepostAPI::AudioFormatRecord &input);
    int addFilter(const char *type, const char *name, AVFilterContext **out,
        const std::vector<std::pair<const char *, std::string>> &options);

    FilterGraphPtr m_graph;
    std::vector<AVFilterContext *> m_sources;
    AVFilterContext *m_sink = nullptr;
};
