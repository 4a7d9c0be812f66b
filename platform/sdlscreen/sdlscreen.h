#pragma once

#include <cstdint>

// Display devices that draw each picture scaled into a window. The handle a device is created
// for is a native window id (QWidget::winId()) of a widget of this process.
//
//   InitDisplayDevEnv(0);
//   void *dev = CreateVideoDeivce(reinterpret_cast<void *>(widget->winId()), 0);
//   DisplayI420Video(dev, y, u, v, width, height);
//   DestroyVideoDevice(dev);
//
// Every Display call with a null device does nothing.

int InitDisplayDevEnv(int flags);
// Null when no widget of this process has the window (the headless back end takes any non-null handle).
void *CreateVideoDeivce(void *window, int flags);
// Rows of width * 4 bytes (B, G, R, A), back to back.
void DisplayRGB32Video(void *device, const uint8_t *data, int width, int height);
// Planes back to back: Y of width, U and V of (width + 1) / 2 bytes per row.
void DisplayI420Video(void *device, const uint8_t *y, const uint8_t *u, const uint8_t *v, int width, int height);
void DisplayI420PitchedVideo(
    void *device, const uint8_t *const planes[3], const int lineSizes[3], int width, int height);
void DisplayYv12Video(void *device, const uint8_t *y, const uint8_t *v, const uint8_t *u, int width, int height);
void DestroyVideoDevice(void *device);
