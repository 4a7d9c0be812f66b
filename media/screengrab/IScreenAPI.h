#pragma once

#include "ScreenGrabExport.h"

#include <cstdint>

#ifndef TAVO_RECT_DEFINED
#define TAVO_RECT_DEFINED
// A rectangle in screen pixels; right and bottom are exclusive.
struct RECT
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
#endif

// True when the rectangle holds no pixel.
inline bool isEmptyRect(const RECT &r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Describes a frame handed to ScreenData_Arrive and taken by convertToI420.
struct ScreenFrameInfo
{
    int32_t format; // always 3: 32-bit BGRA, bytes B, G, R, A
    int32_t width;
    int32_t height;
    int32_t stride; // always width x 4, top row first
    float fps;
};

// Ring drawn around the pointer while a button is down. Colours are 0xAARRGGBB; alpha is
// ignored, the ring is always opaque.
struct ClickHighlightInfo
{
    int32_t enabled;
    int32_t outerDiameter;
    int32_t innerDiameter;
    int32_t leftColor;
    int32_t rightColor;
};

// Disc drawn under the pointer while no button is down.
struct CursorHighlightInfo
{
    int32_t enabled;
    int32_t diameter;
    int32_t color;
};

// A capture service: frames of the primary screen (or a rectangle of it) at a fixed rate,
// with the pointer drawn in, delivered to the host's callback on the capture thread.
class IScreenAPI
{
public:
    class ICallBack
    {
    public:
        virtual ~ICallBack() = default;
        // Kept for the interface's layout; the library never calls it.
        virtual void ScreenData_Reserved() { }
        // pixels are valid only during the call: the buffer is reused for the next frame.
        virtual void ScreenData_Arrive(const ScreenFrameInfo *info, const unsigned char *pixels) = 0;
    };

    virtual ~IScreenAPI() = default;
    virtual int init(int reserved) = 0;
    virtual int setCallBack(ICallBack *callBack) = 0;
    // dst must hold width x height x 3 / 2 bytes of the current capture size.
    virtual int convertToI420(const ScreenFrameInfo *info, const unsigned char *src, unsigned char *dst) = 0;
    virtual int start() = 0;
    virtual int switchPause() = 0;
    virtual int stop() = 0;
    virtual int setCaptureRect(const RECT *rect) = 0;
    virtual int getCaptureRect(RECT *rect) = 0;
    virtual void setFrameRate(float fps) = 0;
    virtual float getFrameRate() = 0;
    virtual void setShowCursor(bool show) = 0;
    virtual void setClickHighlight(const ClickHighlightInfo *info) = 0;
    virtual void setCursorHighlight(const CursorHighlightInfo *info) = 0;
    // Deletes the service; the only way to free it.
    virtual void release() = 0;
};

// A new capture service, or null when memory runs out.
extern "C" SCREENGRAB_EXPORT IScreenAPI *createScreenCapture();
