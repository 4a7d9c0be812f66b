#pragma once

#include "CQueBuf.h"

#include <cstdint>

// One pre-allocated raw video frame travelling through the video module's queues. On the
// encoder's output record base holds the decoding stamp and index the presentation stamp, in
// the codec's time base (ticks of 1/num s for a rate num/den, den ticks a frame).
struct KsFrameRecord
{
    enum Format { I420 = 0, Bgra = 3 };

    int format = Bgra;
    bool keyFrame = false;
    bool toEncode = false;
    int repaintMarker = 0;
    int width = 0;
    int height = 0;
    double frameRate = 25.0;
    int64_t base = 0;
    int64_t index = 0;
    // When the frame was taken, in ms on the recording clock: the encoder places it on the
    // recording's frame grid by it.
    int64_t takenMs = 0;
    int serial = 0;
    CQueBuf payload;

    int i420Size() const { return width * height * 3 / 2; }
};
