#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// The headless back end: devices created while it is on draw nothing; they count the pictures
// with the steady-clock time each arrived at and keep the last one. Chosen by tests.
namespace SdlScreenHeadless {
void setEnabled(bool on);
bool enabled();
void reset();
int pictureCount();
// Steady-clock microseconds of each picture, in arrival order.
std::vector<int64_t> pictureTimesUs();
// The last picture as 32-bit RGB at its own size; null before the first.
QImage lastPicture();

// For the devices.
void recordI420(const uint8_t *const planes[3], const int lineSizes[3], int width, int height);
void recordRGB32(const uint8_t *data, int lineSize, int width, int height);
} // namespace SdlScreenHeadless
