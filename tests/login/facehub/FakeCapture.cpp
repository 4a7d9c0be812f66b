/*
 * Fakes the camera interface for the face plug-in's tests. Enumeration and the supported-list
 * download hand back JSON strings the test scripted. Opening records the hardware id and succeeds
 * only when openResult is 0. readImage writes position-coded pixels into the caller's frame block.
 * The opens and reads counters and the opened flag let a test see what the code under test did.
 * cameraListJson and supportedListJson build the two JSON texts.
 */
#include "FakeCapture.h"

#include "TSharedFrameBlock.h"

#include <cstring>

void FakeCapture::pixelAt(int x, int y, unsigned char *bgr)
{
    bgr[0] = static_cast<unsigned char>(x & 0xff);
    bgr[1] = static_cast<unsigned char>(y & 0xff);
    // Example: x = 300, y = 5 gives B = 300 & 0xff = 44, G = 5, R = (300 >> 8) & 0x0f = 1, since y
    // adds no high nibble.
    bgr[2] = static_cast<unsigned char>(((x >> 8) & 0x0f) | (((y >> 8) & 0x0f) << 4));
}

bool FakeCapture::enumCamera(std::string &list)
{
    list = cameraList;
    return !cameraList.empty();
}

bool FakeCapture::openCamera(const std::string &)
{
    return false;
}

int FakeCapture::openCameraGetHandle(const std::string &hardwareId, int, int)
{
    ++opens;
    openedId = hardwareId;
    // A failing open still counts and records the id, but leaves opened false.
    if (openResult == 0)
        opened = true;
    return openResult;
}

bool FakeCapture::isCameraOpened()
{
    return opened;
}

void FakeCapture::closeCamera()
{
    opened = false;
}

bool FakeCapture::readFrame(void *)
{
    return false;
}

int FakeCapture::readTexture(TTexture2D **, int, int)
{
    return 1;
}

int FakeCapture::readImage(void *block, int format)
{
    ++reads;
    // A scripted error is returned as is; with no error, a format other than 88 returns 1 and
    // writes nothing.
    if (readResult != 0 || format != 88)
        return readResult != 0 ? readResult : 1;
    auto *frame = static_cast<TSharedFrameBlock *>(block);
    frame->width = frameWidth;
    frame->height = frameHeight;
    // The header is written before this check, so a header-only block still reports the full size.
    if (headerOnly)
        return 0;
    unsigned char *row = frame->pixels;
    // Rows are packed at frameWidth * 3 bytes with no padding, so the block must hold frameWidth *
    // frameHeight * 3 pixel bytes.
    for (int y = 0; y < frameHeight; ++y, row += frameWidth * 3) {
        for (int x = 0; x < frameWidth; ++x)
            pixelAt(x, y, row + x * 3);
    }
    return 0;
}

bool FakeCapture::setCameraProperty(long, double)
{
    return false;
}

double FakeCapture::getCameraProperty(long)
{
    return 0;
}

bool FakeCapture::downloadCameraList(std::string &list)
{
    list = supportedList;
    return !supportedList.empty();
}

std::string cameraListJson(std::initializer_list<std::pair<std::string, std::string>> nameAndId)
{
    std::string text = "{\"cameras\":[";
    bool first = true;
    for (const auto &camera : nameAndId) {
        // A comma goes before every entry but the first; two pairs give {"cameras":[{...},{...}]},
        // and no pairs give {"cameras":[]}.
        text += std::string(first ? "" : ",") + "{\"friendlyName\":\"" + camera.first + "\",\"hardwareId\":\""
            + camera.second + "\"}";
        first = false;
    }
    return text + "]}";
}

std::string supportedListJson(std::initializer_list<std::string> names)
{
    std::string text = "{\"defaultUSBDevice\":[";
    bool first = true;
    for (const auto &name : names) {
        text += std::string(first ? "" : ",") + "{\"cameraName\":\"" + name + "\",\"hardwareType\":\"usb\"}";
        first = false;
    }
    return text + "]}";
}
