/*
 * Shows decoded pictures through the display layer. initDispWnd makes a device for a window,
 * render sends each frame as RGB32 or I420, and release or the destructor destroys the device. The
 * pointer from create deletes through release.
 */
#include "KsVideoRender.h"

#include "IKsVideoFrame.h"
#include "KsFrameFormats.h"

#include <sdlscreen.h>

#include <QDebug>
#include <QThread>

#include <cstring>

std::shared_ptr<IKsVideoRender> IKsVideoRender::create()
{
    return std::shared_ptr<IKsVideoRender>(new KsVideoRender, [](IKsVideoRender *render) { render->release(); });
}

KsVideoRender::~KsVideoRender()
{
    destroyDevice();
}

// If device creation fails, the previous device stays. The result is 0 either way.
int KsVideoRender::initDispWnd(void *window)
{
    qInfo() << "KsVideoRender::initDispWnd"
            << " thrd_id: " << QThread::currentThreadId();
    m_window = window;
    InitDisplayDevEnv(0);
    void *device = CreateVideoDeivce(window, 0);
    if (device) {
        destroyDevice();
        m_device = device;
        qInfo() << "KsVideoRender::initDispWnd"
                << " create OK";
    }
    return 0;
}

void KsVideoRender::render(IKsVideoFrame *frame)
{
    if (!frame || !m_device)
        return;
    VideoFrameFormat format;
    frame->getFormat(&format);
    const int width = format.width;
    const int height = format.height;
    if (format.chroma == KsChromaRGB32) {
        const uint8_t *rows = frame->data[0];
        // Width 100 gives 400 bytes per row. A stride of 416 forces a repack into m_packed.
        const int rowBytes = width * 4;
        // The display layer takes rows back to back.
        if (frame->linesize[0] != rowBytes) {
            m_packed.resize(size_t(rowBytes) * size_t(height));
            for (int y = 0; y < height; ++y)
                std::memcpy(
                    m_packed.data() + size_t(y) * rowBytes, rows + ptrdiff_t(y) * frame->linesize[0], size_t(rowBytes));
            rows = m_packed.data();
        }
        DisplayRGB32Video(m_device, rows, width, height);
        return;
    }
    // Odd widths round up: width 101 gives chroma rows of 51.
    const int chromaWidth = (width + 1) / 2;
    // The planes count as back to back only when they form one padding-free buffer in order.
    // Anything else goes through the pitched call.
    const bool backToBack = frame->linesize[0] == width && frame->linesize[1] == chromaWidth
        && frame->linesize[2] == chromaWidth && frame->data[1] == frame->data[0] + ptrdiff_t(width) * height
        && frame->data[2] == frame->data[1] + ptrdiff_t(chromaWidth) * ((height + 1) / 2);
    if (backToBack) {
        DisplayI420Video(m_device, frame->data[0], frame->data[1], frame->data[2], width, height);
        return;
    }
    const uint8_t *planes[3] = { frame->data[0], frame->data[1], frame->data[2] };
    const int lines[3] = { frame->linesize[0], frame->linesize[1], frame->linesize[2] };
    DisplayI420PitchedVideo(m_device, planes, lines, width, height);
}

void KsVideoRender::destroyDevice()
{
    if (m_device)
        DestroyVideoDevice(m_device);
    m_device = nullptr;
}

// The destructor's second destroyDevice does nothing, since the handle is already null.
void KsVideoRender::release()
{
    destroyDevice();
    delete this;
}

void KsVideoRender::repaint() { }
