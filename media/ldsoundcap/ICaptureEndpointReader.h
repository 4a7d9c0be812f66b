#pragma once

#include <functional>

// The endpoint side of a capture stream: buffered packets and a "data ready" wake-up.
class ICaptureEndpointReader
{
public:
    using Deliver = std::function<void(const unsigned char *data, int frames)>;

    virtual ~ICaptureEndpointReader() = default;
    virtual int sampleRate() const = 0;
    // Frames the endpoint buffers before it drops data.
    virtual int bufferFrames() const = 0;
    // The most frames the endpoint hands over at once (one fragment, or one whole block of an
    // endpoint that delivers its audio in large blocks).
    virtual int blockFrames() const = 0;
    // Called from any thread whenever packets may be waiting.
    virtual void setReadyHandler(std::function<void()> ready) = 0;
    // 0, or the capture library's code for a client that does not start.
    virtual long start() = 0;
    virtual void stop() = 0;
    // Hands waiting packets to deliver (data null for a gap in the stream), at most maxFrames
    // in all; a packet larger than what is left goes out in part, its rest stays waiting.
    // Returns the number of packets, or -1 when the endpoint can no longer be read.
    virtual int readAvailable(const Deliver &deliver, int maxFrames) = 0;
    // Frames waiting to be read.
    virtual int pendingFrames() = 0;
};
