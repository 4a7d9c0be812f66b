/*
 * Deleters that let std::unique_ptr own FFmpeg frames, packets, codec contexts and filter graphs.
 * Each calls the matching FFmpeg free function, which takes the pointer's address and nulls that
 * local copy.
 */
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavutil/frame.h>
}

// Owners of the FFmpeg objects the mixer keeps.
struct AvFrameFree
{
    // av_frame_free also drops the frame's buffer references.
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct AvPacketFree
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct AvCodecContextFree
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct AvFilterGraphFree
{
    void operator()(AVFilterGraph *g) const { avfilter_graph_free(&g); }
};

using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFree>;
using AvPacketPtr = std::unique_ptr<AVPacket, AvPacketFree>;
using AvCodecContextPtr = std::unique_ptr<AVCodecContext, AvCodecContextFree>;
using AvFilterGraphPtr = std::unique_ptr<AVFilterGraph, AvFilterGraphFree>;
