/*
 * Makes a picture the caller's own before it is changed in place. A KsFFVideoFrame held only
 * through this pointer, whose native frame has a buffer that av_frame_is_writable accepts, is kept
 * as it is. Any other picture is copied plane by plane into a new FFmpeg frame of the same size
 * and chroma (32-byte aligned), wrapped in a new KsFFVideoFrame that replaces the caller's
 * pointer. A null picture, a missing first plane, a non-positive size or a failed allocation
 * leaves the pointer untouched and returns false.
 */
#include "KsWritableFrame.h"

#include "IKsVideoFrame.h"
#include "KsFFVideoFrame.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

bool makeFrameWritable(std::shared_ptr<IKsVideoFrame> &frame)
{
    if (!frame || !frame->data[0])
        return false;
    // Our own FFmpeg frame, held by nobody else and with buffers nobody else references.
    if (frame.use_count() == 1) {
        if (auto *own = dynamic_cast<KsFFVideoFrame *>(frame.get())) {
            auto *native = static_cast<AVFrame *>(own->getNativeFrame());
            if (native && native->buf[0] && av_frame_is_writable(native))
                return true;
        }
    }
    VideoFrameFormat format {};
    frame->getFormat(&format);
    if (format.width <= 0 || format.height <= 0)
        return false;
    AVFrame *copy = av_frame_alloc();
    if (!copy)
        return false;
    copy->format = chromaToPixelFormat(format.chroma);
    copy->width = format.width;
    copy->height = format.height;
    if (av_frame_get_buffer(copy, 32) < 0) {
        av_frame_free(&copy);
        return false;
    }
    const uint8_t *planes[4] = { frame->data[0], frame->data[1], frame->data[2], frame->data[3] };
    av_image_copy(copy->data, copy->linesize, planes, frame->linesize, AVPixelFormat(copy->format), format.width,
                  format.height);
    std::shared_ptr<KsFFVideoFrame> own = KsFFVideoFrame::create();
    own->init(copy);
    own->setFormat(&format);
    frame = own;
    return true;
}
