#pragma once

#include <cstdint>

class WidgetPresenter;
struct SwsContext;

// One display device: either scales pictures for a widget's presenter (on the calling, render
// thread) or records them in the headless back end.
class DisplayDevice
{
public:
    // Null when the window belongs to no widget of this process.
    static DisplayDevice *create(void *window);
    ~DisplayDevice();
    DisplayDevice(const DisplayDevice &) = delete;
    DisplayDevice &operator=(const DisplayDevice &) = delete;

    void showI420(const uint8_t *const planes[3], const int lineSizes[3], int width, int height);
    void showRGB32(const uint8_t *data, int lineSize, int width, int height);

private:
    explicit DisplayDevice(WidgetPresenter *presenter);
    void scale(int srcFormat, const uint8_t *const planes[], const int lineSizes[], int width, int height);

    WidgetPresenter *m_presenter = nullptr; // deleted on the GUI thread
    SwsContext *m_sws = nullptr;
};
