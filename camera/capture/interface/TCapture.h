#pragma once

#include <memory>
#include <string>

class TTexture2D;

#define TCAPTURE_API __attribute__((visibility("default")))

// How a capture object reaches the cameras. 0, through the camera-sharing service, is the
// only kind served.
enum TCaptureType {
    TCaptureType_USBShared = 0,
};

// A camera source for client programs. The back-end libraries implement and export it; the
// factory hands objects out in a shared pointer, destroyed through the virtual destructor by
// the back end's own code.
//
// Result codes of the int operations: 0 success; 1 no service, the service could not be
// started, or a frame step failed; 2 the service has no shared frame yet; 3 (openCameraGetHandle)
// a size below 1 or too large for the frame block; 4 (reads) the service's invalid handle -1.
class TCAPTURE_API TCapture
{
public:
    TCapture() = default;
    TCapture(const TCapture &) = default;
    TCapture &operator=(const TCapture &) = default;
    virtual ~TCapture();

    // The service's list of connected cameras (JSON).
    virtual bool enumCamera(std::string &list) = 0;
    // Opens the camera for frame-block reads (readFrame).
    virtual bool openCamera(const std::string &hardwareId) = 0;
    // Opens the camera for shared-frame reads (readTexture, readImage) at this size.
    virtual int openCameraGetHandle(const std::string &hardwareId, int width, int height) = 0;
    virtual bool isCameraOpened() = 0;
    virtual void closeCamera() = 0;
    // A whole TSharedFrameBlock (41,943,560 bytes) into destination.
    virtual bool readFrame(void *destination) = 0;
    // Mode 1: the frame texture; mode 0: a CPU-readable copy. The caller releases it.
    virtual int readTexture(TTexture2D **texture, int mode, int format) = 0;
    // Width, height and, for formats 88 (B, G, R) and 28 (R, G, B), packed pixels into a
    // TSharedFrameBlock.
    virtual int readImage(void *block, int format) = 0;
    virtual bool setCameraProperty(long property, double value) = 0;
    virtual double getCameraProperty(long property) = 0;
    // The supported-camera list, downloaded or, failing that, the kept copy.
    virtual bool downloadCameraList(std::string &list) = 0;
};

// The C entry of each back end: a new object for type 0, else null.
extern "C" {
typedef TCapture *(*NewTCaptureLowFunction)(int type);
}
