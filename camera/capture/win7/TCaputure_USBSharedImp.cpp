/*
 * Serves systems without the camera-sharing service: every operation fails at once with false,
 * result code 1 or 0.0, touching neither its arguments nor any camera.
 */
#include "TCaputure_USBSharedImp.h"

// Defined again here, so this back end, which exports the class, carries its own copy of the type
// information.
TCapture::~TCapture() = default;

bool TCaputure_USBSharedImp::enumCamera(std::string &)
{
    return false;
}

bool TCaputure_USBSharedImp::openCamera(const std::string &)
{
    return false;
}

int TCaputure_USBSharedImp::openCameraGetHandle(const std::string &, int, int)
{
    return 1;
}

bool TCaputure_USBSharedImp::isCameraOpened()
{
    return false;
}

void TCaputure_USBSharedImp::closeCamera() { }

bool TCaputure_USBSharedImp::readFrame(void *)
{
    return false;
}

int TCaputure_USBSharedImp::readTexture(TTexture2D **, int, int)
{
    return 1;
}

int TCaputure_USBSharedImp::readImage(void *, int)
{
    return 1;
}

bool TCaputure_USBSharedImp::setCameraProperty(long, double)
{
    return false;
}

double TCaputure_USBSharedImp::getCameraProperty(long)
{
    return 0.0;
}

bool TCaputure_USBSharedImp::downloadCameraList(std::string &)
{
    return false;
}
