#pragma once

// Frame helpers that the preview player, the export encoder and the transitions share.

#include <cstdint>

struct AVCodec;

// Once per process looks up FFmpeg's H.264 encoder: 0 when found by this call, 1 when an
// earlier call found it, -1 (logged) when there is none; a failed lookup is retried.
int ensureH264Encoder();
// The encoder found by ensureH264Encoder, or null.
const AVCodec *h264Encoder();

// Blends src into dst in place, rows x units of 4 bytes, at alpha 0 (dst kept) to 255
// (src taken). Always true.
bool blendAlpha(uint8_t *dst, int dstStride, const uint8_t *src, int srcStride, int units, int rows, int alpha);
