#pragma once

#include "TCapture.h"

// The back end of systems without the camera-sharing service: no camera, every operation fails
// and touches nothing of the caller's.
class TCaputure_USBSharedImp : public TCapture
{
public:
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
