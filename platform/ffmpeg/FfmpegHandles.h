/*
 * Deleters that let std::unique_ptr own FFmpeg objects, each calling the library's matching
 * release function, plus aliases that name the resulting pointer types.
 */
#pragma once

// Owning handles for the FFmpeg objects our code keeps.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>

// An input opened with avformat_open_input().
struct FormatContextCloser
{
    // These release functions take a pointer to the pointer and null it; here that is only the
    // deleter's own copy, which unique_ptr drops anyway.
    void operator()(AVFormatContext *ctx) const { avformat_close_input(&ctx); }
};
struct CodecContextFreer
{
    void operator()(AVCodecContext *ctx) const { avcodec_free_context(&ctx); }
};
struct FrameFreer
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketFreer
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FilterGraphFreer
{
    void operator()(AVFilterGraph *graph) const { avfilter_graph_free(&graph); }
};
struct SwsFreer
{
    // sws_freeContext takes the context itself, unlike the other release functions, which take its
    // address.
    void operator()(SwsContext *ctx) const { sws_freeContext(ctx); }
};
struct SwrFreer
{
    void operator()(SwrContext *ctx) const { swr_free(&ctx); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphFreer>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsFreer>;
using SwrContextPtr = std::unique_ptr<SwrContext, SwrFreer>;
