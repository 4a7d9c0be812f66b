/*
 * Declares the Qt adapter for the video module's callback interface, registered with Qt's
 * interface machinery so the object can be cast to it, with one signal for a device failure and
 * one for each preview frame.
 */
#pragma once

#include "IKsModuleCamera.h"

#include <QObject>

Q_DECLARE_INTERFACE(IKsModuleCamera::ICallBack, "IKsModuleCamera::ICallBack")

// Video module events as Qt signals: device failures and preview pictures.
class KsCameraCallBackImp : public QObject, public IKsModuleCamera::ICallBack
{
    Q_OBJECT
    Q_INTERFACES(IKsModuleCamera::ICallBack)
public:
    explicit KsCameraCallBackImp(QObject *parent = nullptr);
    ~KsCameraCallBackImp() override;

    void error(int code, const char *description) override;
    void stopped() override;
    void frameCount(int cameraSerial, int encodedSerial) override;
    void videoFrame(void *frame, int width, int height) override;

signals:
    void sigCameraError();
    void sigVideoFrame(void *framse, int wid, int het);
};
