/*
 * Relays the video module's callbacks. Errors are logged and only a device failure becomes a
 * signal, stops are logged, frame counts are ignored, and each preview frame pointer is re-emitted
 * with its size.
 */
#include "KsCameraCallBackImp.h"

#include "KsGeneralErrors.h"

#include <QDebug>

KsCameraCallBackImp::KsCameraCallBackImp(QObject *parent)
    : QObject(parent)
{ }

KsCameraCallBackImp::~KsCameraCallBackImp()
{
    qDebug() << "KsCameraCallBackImp::~KsCameraCallBackImp";
}

void KsCameraCallBackImp::error(int code, const char *description)
{
    qDebug() << "KsCameraCallBackImp::error"
             << ", err_code: " << code << ", strDesc " << (description ? description : "");
    // Only a failing device concerns the shell; a missing one is reported by the camera list.
    if (code == KsGeneralErrors::DEVICE_FAILURE)
        emit sigCameraError();
}

void KsCameraCallBackImp::stopped()
{
    qDebug() << "KsCameraCallBackImp::stopped";
}

void KsCameraCallBackImp::frameCount(int, int) { }

void KsCameraCallBackImp::videoFrame(void *frame, int width, int height)
{
    // The frame pointer is passed on as is; nothing here copies or frees it.
    emit sigVideoFrame(frame, width, height);
}
