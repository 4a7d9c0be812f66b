#pragma once

#include "TCapture.h"

#include <atomic>
#include <string>

// A capture object for the face plug-in's tests: scripted camera lists and open result, and
// position-coded frames written into the caller's frame block.
class FakeCapture : public TCapture
{
public:
    std::string cameraList;
    std::string supportedList;
    int openResult = 0;
    int readResult = 0;
    // Frame size written by readImage; the pixel at (x, y) carries its position (see pixelAt).
    int frameWidth = 1920;
    int frameHeight = 1080;
    // When set, readImage writes these header values but no pixels (a corrupt block).
    bool headerOnly = false;
    std::string openedId;
    std::atomic<int> reads { 0 };
    std::atomic<int> opens { 0 };
    std::atomic<bool> opened { false };

    // The B, G, R bytes of the frame pixel at (x, y): B = x mod 256, G = y mod 256, R = the high
    // nibbles of x (low half) and y (high half).
    static void pixelAt(int x, int y, unsigned char *bgr);

    bool enumCamera(std::string &list) override;
    bool openCamera(const std::string &hardwareId) override;
    int openCameraGetHandle(const std::string &hardwareId, int width, int height) override;
    bool isCameraOpened() override;
    void closeCamera() override;
    bool readFrame(void *destination) override;
    int readTexture(TTexture2D **texture, int mode, int format) override;
    int readImage(void *block, int format) override;
    bool setCameraProperty(long property, double value) override;
    double getCameraProperty(long property) override;
    bool downloadCameraList(std::string &list) override;
};

// JSON texts of the two lists.
std::string cameraListJson(std::initializer_list<std::pair<std::string, std::string>> nameAndId);
std::string supportedListJson(std::initializer_list<std::string> names);

// The camera the tests' scripted lists name.
const std::string kCamera = "Brenu Face Cam";
