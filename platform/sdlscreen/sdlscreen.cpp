/*
 * Adapts a C-style display API to DisplayDevice objects passed around as void pointers, checking
 * for null and deriving line sizes from the width for packed input.
 */
#include "sdlscreen.h"

#include "DisplayDevice.h"

int InitDisplayDevEnv(int)
{
    // Nothing to prepare: each device paints through the widget that owns its window.
    return 0;
}

void *CreateVideoDeivce(void *window, int)
{
    return DisplayDevice::create(window);
}

void DisplayRGB32Video(void *device, const uint8_t *data, int width, int height)
{
    // RGB32 rows are packed, so the line size is four bytes per pixel: width 640 gives 2560.
    if (device && data)
        static_cast<DisplayDevice *>(device)->showRGB32(data, width * 4, width, height);
}

void DisplayI420Video(void *device, const uint8_t *y, const uint8_t *u, const uint8_t *v, int width, int height)
{
    if (!device || !y || !u || !v)
        return;
    const uint8_t *planes[3] = { y, u, v };
    const int chromaWidth = (width + 1) / 2;
    // For packed I420, width 641 gives lines of 641, 321 and 321 bytes.
    const int lines[3] = { width, chromaWidth, chromaWidth };
    static_cast<DisplayDevice *>(device)->showI420(planes, lines, width, height);
}

void DisplayI420PitchedVideo(
    void *device, const uint8_t *const planes[3], const int lineSizes[3], int width, int height)
{
    if (device && planes && lineSizes && planes[0] && planes[1] && planes[2])
        static_cast<DisplayDevice *>(device)->showI420(planes, lineSizes, width, height);
}

void DisplayYv12Video(void *device, const uint8_t *y, const uint8_t *v, const uint8_t *u, int width, int height)
{
    // YV12 carries V before U; the parameters follow that order and are passed on in I420 order.
    DisplayI420Video(device, y, u, v, width, height);
}

void DestroyVideoDevice(void *device)
{
    delete static_cast<DisplayDevice *>(device);
}
