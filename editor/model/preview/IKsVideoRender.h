#pragma once

#include <memory>

class IKsVideoFrame;

// Shows pictures in a window through the display layer; used on the render thread.
class IKsVideoRender
{
public:
    // Released (release()) when the last holder lets go.
    static std::shared_ptr<IKsVideoRender> create();

    virtual int initDispWnd(void *window) = 0;
    virtual void render(IKsVideoFrame *frame) = 0;
    virtual void destroyDevice() = 0;
    // destroyDevice, then delete.
    virtual void release() = 0;
    // No effect: the render keeps no picture.
    virtual void repaint() = 0;

protected:
    virtual ~IKsVideoRender() = default;
};
